/*
 * Names the reaction damage effect for EffectLeaf; its behaviour is inherited.
 */
#include "ReactionEffectDamage.h"

namespace Halvern
{

ReactionEffectDamage::ReactionEffectDamage() : EffectLeaf("ReactionEffectDamage") {}

ReactionEffectDamage::~ReactionEffectDamage() = default;

} // namespace Halvern
