/*
 * Names the attack-time utility effect; its behaviour comes from its bases.
 */
#include "FighterEffectUtility.h"

namespace Halvern
{

FighterEffectUtility::FighterEffectUtility() : EffectLeaf("FighterEffectUtility") {}

FighterEffectUtility::~FighterEffectUtility() = default;

} // namespace Halvern
