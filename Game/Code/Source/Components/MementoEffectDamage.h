#pragma once

#include "EffectLeaf.h"
#include "UnitEffectDamage.h"

namespace Halvern
{

// The damage effect that acts when its unit dies.
class MementoEffectDamage : public EffectLeaf<MementoEffectDamage, UnitEffectDamage, TargetedUnitEffect::MEMENTO>
{
public:
    MementoEffectDamage();
    ~MementoEffectDamage() override;
};

} // namespace Halvern
