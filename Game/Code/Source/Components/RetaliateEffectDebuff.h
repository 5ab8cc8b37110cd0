#pragma once

#include "EffectLeaf.h"
#include "UnitEffectDebuff.h"

namespace Halvern
{

// The debuff effect that acts when its unit is attacked.
class RetaliateEffectDebuff : public EffectLeaf<RetaliateEffectDebuff, UnitEffectDebuff, TargetedUnitEffect::RETALIATE>
{
public:
    RetaliateEffectDebuff();
    ~RetaliateEffectDebuff() override;
};

} // namespace Halvern
