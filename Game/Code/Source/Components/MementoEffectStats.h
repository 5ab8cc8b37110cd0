#pragma once

#include "EffectLeaf.h"
#include "UnitEffectStats.h"

namespace Halvern
{

// The stats effect that acts when its unit dies.
class MementoEffectStats : public EffectLeaf<MementoEffectStats, UnitEffectStats, TargetedUnitEffect::MEMENTO>
{
public:
    MementoEffectStats();
    ~MementoEffectStats() override;
};

} // namespace Halvern
