/*
 * Names the retaliation damage effect for EffectLeaf; its behaviour is inherited.
 */
#include "RetaliateEffectDamage.h"

namespace Halvern
{

RetaliateEffectDamage::RetaliateEffectDamage() : EffectLeaf("RetaliateEffectDamage") {}

RetaliateEffectDamage::~RetaliateEffectDamage() = default;

} // namespace Halvern
