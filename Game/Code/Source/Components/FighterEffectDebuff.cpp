/*
 * Names the attack-time debuff effect; its behaviour comes from its bases.
 */
#include "FighterEffectDebuff.h"

namespace Halvern
{

FighterEffectDebuff::FighterEffectDebuff() : EffectLeaf("FighterEffectDebuff") {}

FighterEffectDebuff::~FighterEffectDebuff() = default;

} // namespace Halvern
