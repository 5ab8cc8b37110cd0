#pragma once

#include "EffectLeaf.h"
#include "UnitEffectBuff.h"

namespace Halvern
{

// The buff effect that acts when its unit is still standing at the upkeep.
class UndefeatedEffectBuff : public EffectLeaf<UndefeatedEffectBuff, UnitEffectBuff, TargetedUnitEffect::UNDEFEATED>
{
public:
    UndefeatedEffectBuff();
    ~UndefeatedEffectBuff() override;
};

} // namespace Halvern
