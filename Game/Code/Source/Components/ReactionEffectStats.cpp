/*
 * Names the reaction stats effect for EffectLeaf; its behaviour is inherited.
 */
#include "ReactionEffectStats.h"

namespace Halvern
{

ReactionEffectStats::ReactionEffectStats() : EffectLeaf("ReactionEffectStats") {}

ReactionEffectStats::~ReactionEffectStats() = default;

} // namespace Halvern
