/*
 * Names the attack-time buff effect; its behaviour comes from its bases.
 */
#include "FighterEffectBuff.h"

namespace Halvern
{

FighterEffectBuff::FighterEffectBuff() : EffectLeaf("FighterEffectBuff") {}

FighterEffectBuff::~FighterEffectBuff() = default;

} // namespace Halvern
