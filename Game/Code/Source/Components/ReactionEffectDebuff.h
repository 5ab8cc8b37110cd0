#pragma once

#include "EffectLeaf.h"
#include "UnitEffectDebuff.h"

namespace Halvern
{

// The debuff effect that acts when its unit sees an action card played in its row.
class ReactionEffectDebuff : public EffectLeaf<ReactionEffectDebuff, UnitEffectDebuff, TargetedUnitEffect::REACTION>
{
public:
    ReactionEffectDebuff();
    ~ReactionEffectDebuff() override;
};

} // namespace Halvern
