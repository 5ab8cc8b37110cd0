#pragma once

#include "EffectLeaf.h"
#include "UnitEffectStats.h"

namespace Halvern
{

// The stats effect that acts when its unit sees an action card played in its row.
class ReactionEffectStats : public EffectLeaf<ReactionEffectStats, UnitEffectStats, TargetedUnitEffect::REACTION>
{
public:
    ReactionEffectStats();
    ~ReactionEffectStats() override;
};

} // namespace Halvern
