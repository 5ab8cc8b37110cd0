#pragma once

#include "EffectLeaf.h"
#include "UnitEffectBuff.h"

namespace Halvern
{

// The buff effect that acts when its unit attacks.
class FighterEffectBuff : public EffectLeaf<FighterEffectBuff, UnitEffectBuff, TargetedUnitEffect::FIGHTER>
{
public:
    FighterEffectBuff();
    ~FighterEffectBuff() override;
};

} // namespace Halvern
