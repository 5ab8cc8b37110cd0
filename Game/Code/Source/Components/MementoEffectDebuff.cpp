/*
 * Gives the memento debuff effect its class name; behaviour is inherited.
 */
#include "MementoEffectDebuff.h"

namespace Halvern
{

MementoEffectDebuff::MementoEffectDebuff() : EffectLeaf("MementoEffectDebuff") {}

MementoEffectDebuff::~MementoEffectDebuff() = default;

} // namespace Halvern
