/*
 * Gives the memento damage effect its class name; behaviour is inherited.
 */
#include "MementoEffectDamage.h"

namespace Halvern
{

MementoEffectDamage::MementoEffectDamage() : EffectLeaf("MementoEffectDamage") {}

MementoEffectDamage::~MementoEffectDamage() = default;

} // namespace Halvern
