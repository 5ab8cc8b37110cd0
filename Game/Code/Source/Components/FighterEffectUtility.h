#pragma once

#include "EffectLeaf.h"
#include "UnitEffectUtility.h"

namespace Halvern
{

// The utility effect that acts when its unit attacks.
class FighterEffectUtility : public EffectLeaf<FighterEffectUtility, UnitEffectUtility, TargetedUnitEffect::FIGHTER>
{
public:
    FighterEffectUtility();
    ~FighterEffectUtility() override;
};

} // namespace Halvern
