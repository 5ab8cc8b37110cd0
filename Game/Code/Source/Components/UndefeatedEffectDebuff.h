#pragma once

#include "EffectLeaf.h"
#include "UnitEffectDebuff.h"

namespace Halvern
{

// The debuff effect that acts when its unit is still standing at the upkeep.
class UndefeatedEffectDebuff
    : public EffectLeaf<UndefeatedEffectDebuff, UnitEffectDebuff, TargetedUnitEffect::UNDEFEATED>
{
public:
    UndefeatedEffectDebuff();
    ~UndefeatedEffectDebuff() override;
};

} // namespace Halvern
