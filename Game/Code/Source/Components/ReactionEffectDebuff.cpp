/*
 * Names the reaction debuff for EffectLeaf; its behaviour is all inherited.
 */
#include "ReactionEffectDebuff.h"

namespace Halvern
{

ReactionEffectDebuff::ReactionEffectDebuff() : EffectLeaf("ReactionEffectDebuff") {}

ReactionEffectDebuff::~ReactionEffectDebuff() = default;

} // namespace Halvern
