#pragma once

#include "EffectLeaf.h"
#include "UnitEffectDebuff.h"

namespace Halvern
{

// The debuff effect that acts when its unit attacks.
class FighterEffectDebuff : public EffectLeaf<FighterEffectDebuff, UnitEffectDebuff, TargetedUnitEffect::FIGHTER>
{
public:
    FighterEffectDebuff();
    ~FighterEffectDebuff() override;
};

} // namespace Halvern
