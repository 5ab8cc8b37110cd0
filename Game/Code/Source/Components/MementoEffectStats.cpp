/*
 * Gives the memento stats effect its class name; behaviour is inherited.
 */
#include "MementoEffectStats.h"

namespace Halvern
{

MementoEffectStats::MementoEffectStats() : EffectLeaf("MementoEffectStats") {}

MementoEffectStats::~MementoEffectStats() = default;

} // namespace Halvern
