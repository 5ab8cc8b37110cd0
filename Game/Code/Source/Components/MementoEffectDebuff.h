#pragma once

#include "EffectLeaf.h"
#include "UnitEffectDebuff.h"

namespace Halvern
{

// The debuff effect that acts when its unit dies.
class MementoEffectDebuff : public EffectLeaf<MementoEffectDebuff, UnitEffectDebuff, TargetedUnitEffect::MEMENTO>
{
public:
    MementoEffectDebuff();
    ~MementoEffectDebuff() override;
};

} // namespace Halvern
