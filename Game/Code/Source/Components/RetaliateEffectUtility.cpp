/*
 * Names the retaliation utility effect for EffectLeaf; its behaviour is all inherited.
 */
#include "RetaliateEffectUtility.h"

namespace Halvern
{

RetaliateEffectUtility::RetaliateEffectUtility() : EffectLeaf("RetaliateEffectUtility") {}

RetaliateEffectUtility::~RetaliateEffectUtility() = default;

} // namespace Halvern
