#pragma once

#include "EffectLeaf.h"
#include "UnitEffectDamage.h"

namespace Halvern
{

// The damage effect that acts when its unit is still standing at the upkeep.
class UndefeatedEffectDamage
    : public EffectLeaf<UndefeatedEffectDamage, UnitEffectDamage, TargetedUnitEffect::UNDEFEATED>
{
public:
    UndefeatedEffectDamage();
    ~UndefeatedEffectDamage() override;
};

} // namespace Halvern
