#pragma once

#include "EffectLeaf.h"
#include "UnitEffectUtility.h"

namespace Halvern
{

// The utility effect that acts when its unit sees an action card played in its row.
class ReactionEffectUtility : public EffectLeaf<ReactionEffectUtility, UnitEffectUtility, TargetedUnitEffect::REACTION>
{
public:
    ReactionEffectUtility();
    ~ReactionEffectUtility() override;
};

} // namespace Halvern
