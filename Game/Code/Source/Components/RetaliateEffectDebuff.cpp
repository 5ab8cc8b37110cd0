/*
 * Names the retaliation debuff for EffectLeaf; its behaviour is all inherited.
 */
#include "RetaliateEffectDebuff.h"

namespace Halvern
{

RetaliateEffectDebuff::RetaliateEffectDebuff() : EffectLeaf("RetaliateEffectDebuff") {}

RetaliateEffectDebuff::~RetaliateEffectDebuff() = default;

} // namespace Halvern
