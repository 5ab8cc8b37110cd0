#pragma once

#include "EffectLeaf.h"
#include "UnitEffectBuff.h"

namespace Halvern
{

// The buff effect that acts when its unit is attacked.
class RetaliateEffectBuff : public EffectLeaf<RetaliateEffectBuff, UnitEffectBuff, TargetedUnitEffect::RETALIATE>
{
public:
    RetaliateEffectBuff();
    ~RetaliateEffectBuff() override;
};

} // namespace Halvern
