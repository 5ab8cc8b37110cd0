/*
 * Names the retaliation buff for EffectLeaf; its behaviour is all inherited.
 */
#include "RetaliateEffectBuff.h"

namespace Halvern
{

RetaliateEffectBuff::RetaliateEffectBuff() : EffectLeaf("RetaliateEffectBuff") {}

RetaliateEffectBuff::~RetaliateEffectBuff() = default;

} // namespace Halvern
