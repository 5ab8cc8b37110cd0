/*
 * EffectLeaf and UnitEffectDebuff supply the behaviour; only the component name is set here.
 */
#include "UndefeatedEffectDebuff.h"

namespace Halvern
{

UndefeatedEffectDebuff::UndefeatedEffectDebuff() : EffectLeaf("UndefeatedEffectDebuff") {}

UndefeatedEffectDebuff::~UndefeatedEffectDebuff() = default;

} // namespace Halvern
