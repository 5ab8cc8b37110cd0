#pragma once

#include "EffectLeaf.h"
#include "UnitEffectBuff.h"

namespace Halvern
{

// The buff effect that acts when its unit sees an action card played in its row.
class ReactionEffectBuff : public EffectLeaf<ReactionEffectBuff, UnitEffectBuff, TargetedUnitEffect::REACTION>
{
public:
    ReactionEffectBuff();
    ~ReactionEffectBuff() override;
};

} // namespace Halvern
