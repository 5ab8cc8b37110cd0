#pragma once

#include "EffectLeaf.h"
#include "UnitEffectDamage.h"

namespace Halvern
{

// The damage effect that acts when its unit attacks.
class FighterEffectDamage : public EffectLeaf<FighterEffectDamage, UnitEffectDamage, TargetedUnitEffect::FIGHTER>
{
public:
    FighterEffectDamage();
    ~FighterEffectDamage() override;
};

} // namespace Halvern
