#pragma once

#include "EffectLeaf.h"
#include "UnitEffectBuff.h"

namespace Halvern
{

// The buff effect that acts when its unit dies.
class MementoEffectBuff : public EffectLeaf<MementoEffectBuff, UnitEffectBuff, TargetedUnitEffect::MEMENTO>
{
public:
    MementoEffectBuff();
    ~MementoEffectBuff() override;
};

} // namespace Halvern
