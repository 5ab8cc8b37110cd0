/*
 * Names the attack-time damage effect; its behaviour comes from its bases.
 */
#include "FighterEffectDamage.h"

namespace Halvern
{

FighterEffectDamage::FighterEffectDamage() : EffectLeaf("FighterEffectDamage") {}

FighterEffectDamage::~FighterEffectDamage() = default;

} // namespace Halvern
