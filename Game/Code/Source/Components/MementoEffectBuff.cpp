/*
 * Names the memento buff for its EffectLeaf base; behaviour is inherited.
 */
#include "MementoEffectBuff.h"

namespace Halvern
{

MementoEffectBuff::MementoEffectBuff() : EffectLeaf("MementoEffectBuff") {}

MementoEffectBuff::~MementoEffectBuff() = default;

} // namespace Halvern
