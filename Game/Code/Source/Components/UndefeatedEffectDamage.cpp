/*
 * EffectLeaf and UnitEffectDamage supply the behaviour; only the component name is set here.
 */
#include "UndefeatedEffectDamage.h"

namespace Halvern
{

UndefeatedEffectDamage::UndefeatedEffectDamage() : EffectLeaf("UndefeatedEffectDamage") {}

UndefeatedEffectDamage::~UndefeatedEffectDamage() = default;

} // namespace Halvern
