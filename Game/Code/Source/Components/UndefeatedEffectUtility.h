#pragma once

#include "EffectLeaf.h"
#include "UnitEffectUtility.h"

namespace Halvern
{

// The utility effect that acts when its unit is still standing at the upkeep.
class UndefeatedEffectUtility
    : public EffectLeaf<UndefeatedEffectUtility, UnitEffectUtility, TargetedUnitEffect::UNDEFEATED>
{
public:
    UndefeatedEffectUtility();
    ~UndefeatedEffectUtility() override;
};

} // namespace Halvern
