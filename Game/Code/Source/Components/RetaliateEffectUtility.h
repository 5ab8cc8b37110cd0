#pragma once

#include "EffectLeaf.h"
#include "UnitEffectUtility.h"

namespace Halvern
{

// The utility effect that acts when its unit is attacked.
class RetaliateEffectUtility
    : public EffectLeaf<RetaliateEffectUtility, UnitEffectUtility, TargetedUnitEffect::RETALIATE>
{
public:
    RetaliateEffectUtility();
    ~RetaliateEffectUtility() override;
};

} // namespace Halvern
