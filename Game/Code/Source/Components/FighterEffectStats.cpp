/*
 * Names the attack-time stats effect; its behaviour comes from its bases.
 */
#include "FighterEffectStats.h"

namespace Halvern
{

FighterEffectStats::FighterEffectStats() : EffectLeaf("FighterEffectStats") {}

FighterEffectStats::~FighterEffectStats() = default;

} // namespace Halvern
