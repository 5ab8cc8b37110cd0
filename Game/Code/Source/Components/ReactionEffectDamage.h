#pragma once

#include "EffectLeaf.h"
#include "UnitEffectDamage.h"

namespace Halvern
{

// The damage effect that acts when its unit sees an action card played in its row.
class ReactionEffectDamage : public EffectLeaf<ReactionEffectDamage, UnitEffectDamage, TargetedUnitEffect::REACTION>
{
public:
    ReactionEffectDamage();
    ~ReactionEffectDamage() override;
};

} // namespace Halvern
