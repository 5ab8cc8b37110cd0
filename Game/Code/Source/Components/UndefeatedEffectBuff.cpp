/*
 * EffectLeaf and UnitEffectBuff supply the behaviour; only the name is set here.
 */
#include "UndefeatedEffectBuff.h"

namespace Halvern
{

UndefeatedEffectBuff::UndefeatedEffectBuff() : EffectLeaf("UndefeatedEffectBuff") {}

UndefeatedEffectBuff::~UndefeatedEffectBuff() = default;

} // namespace Halvern
