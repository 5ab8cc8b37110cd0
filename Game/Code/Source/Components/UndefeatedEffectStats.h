#pragma once

#include "EffectLeaf.h"
#include "UnitEffectStats.h"

namespace Halvern
{

// The stats effect that acts when its unit is still standing at the upkeep.
class UndefeatedEffectStats : public EffectLeaf<UndefeatedEffectStats, UnitEffectStats, TargetedUnitEffect::UNDEFEATED>
{
public:
    UndefeatedEffectStats();
    ~UndefeatedEffectStats() override;
};

} // namespace Halvern
