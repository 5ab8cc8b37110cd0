/*
 * Names the reaction buff for EffectLeaf; its behaviour is all inherited.
 */
#include "ReactionEffectBuff.h"

namespace Halvern
{

ReactionEffectBuff::ReactionEffectBuff() : EffectLeaf("ReactionEffectBuff") {}

ReactionEffectBuff::~ReactionEffectBuff() = default;

} // namespace Halvern
