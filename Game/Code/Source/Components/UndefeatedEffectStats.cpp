/*
 * EffectLeaf and UnitEffectStats supply the behaviour; only the name is set here.
 */
#include "UndefeatedEffectStats.h"

namespace Halvern
{

UndefeatedEffectStats::UndefeatedEffectStats() : EffectLeaf("UndefeatedEffectStats") {}

UndefeatedEffectStats::~UndefeatedEffectStats() = default;

} // namespace Halvern
