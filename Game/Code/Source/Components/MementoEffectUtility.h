#pragma once

#include "EffectLeaf.h"
#include "UnitEffectUtility.h"

namespace Halvern
{

// The utility effect that acts when its unit dies.
class MementoEffectUtility : public EffectLeaf<MementoEffectUtility, UnitEffectUtility, TargetedUnitEffect::MEMENTO>
{
public:
    MementoEffectUtility();
    ~MementoEffectUtility() override;
};

} // namespace Halvern
