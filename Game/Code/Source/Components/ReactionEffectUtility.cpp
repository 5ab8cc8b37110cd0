/*
 * Names the reaction utility effect for EffectLeaf; its behaviour is inherited.
 */
#include "ReactionEffectUtility.h"

namespace Halvern
{

ReactionEffectUtility::ReactionEffectUtility() : EffectLeaf("ReactionEffectUtility") {}

ReactionEffectUtility::~ReactionEffectUtility() = default;

} // namespace Halvern
