/*
 * Gives the memento utility effect its class name; behaviour is inherited.
 */
#include "MementoEffectUtility.h"

namespace Halvern
{

MementoEffectUtility::MementoEffectUtility() : EffectLeaf("MementoEffectUtility") {}

MementoEffectUtility::~MementoEffectUtility() = default;

} // namespace Halvern
