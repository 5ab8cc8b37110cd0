#pragma once

#include "EffectLeaf.h"
#include "UnitEffectDamage.h"

namespace Halvern
{

// The damage effect that acts when its unit is attacked.
class RetaliateEffectDamage : public EffectLeaf<RetaliateEffectDamage, UnitEffectDamage, TargetedUnitEffect::RETALIATE>
{
public:
    RetaliateEffectDamage();
    ~RetaliateEffectDamage() override;
};

} // namespace Halvern
