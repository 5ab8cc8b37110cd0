#pragma once

#include "EffectLeaf.h"
#include "UnitEffectStats.h"

namespace Halvern
{

// The stats effect that acts when its unit is attacked.
class RetaliateEffectStats : public EffectLeaf<RetaliateEffectStats, UnitEffectStats, TargetedUnitEffect::RETALIATE>
{
public:
    RetaliateEffectStats();
    ~RetaliateEffectStats() override;
};

} // namespace Halvern
