#pragma once

#include "EffectLeaf.h"
#include "UnitEffectStats.h"

namespace Halvern
{

// The stats effect that acts when its unit attacks.
class FighterEffectStats : public EffectLeaf<FighterEffectStats, UnitEffectStats, TargetedUnitEffect::FIGHTER>
{
public:
    FighterEffectStats();
    ~FighterEffectStats() override;
};

} // namespace Halvern
