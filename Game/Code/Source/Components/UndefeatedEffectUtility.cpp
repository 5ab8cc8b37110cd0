/*
 * EffectLeaf and UnitEffectUtility supply the behaviour; only the component name is set here.
 */
#include "UndefeatedEffectUtility.h"

namespace Halvern
{

UndefeatedEffectUtility::UndefeatedEffectUtility() : EffectLeaf("UndefeatedEffectUtility") {}

UndefeatedEffectUtility::~UndefeatedEffectUtility() = default;

} // namespace Halvern
