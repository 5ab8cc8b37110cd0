/*
 * Names the retaliation stats effect for EffectLeaf; its behaviour is inherited.
 */
#include "RetaliateEffectStats.h"

namespace Halvern
{

RetaliateEffectStats::RetaliateEffectStats() : EffectLeaf("RetaliateEffectStats") {}

RetaliateEffectStats::~RetaliateEffectStats() = default;

} // namespace Halvern
