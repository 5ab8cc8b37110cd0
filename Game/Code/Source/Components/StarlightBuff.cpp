/*
 * Supplies the texts, animations and upkeep action for a stacking heal; the timing, the preview
 * handling and the record come from StackingUpkeepEffect.
 */
#include "StarlightBuff.h"

#include "UnitBehavior.h"

namespace Halvern
{

namespace
{
// At 3 stacks the record reads "Starlight 3" and "After combat, heal the unit for 3 and reduce
// Starlight by 1".
const StackingUpkeepEffect::Texts kStarlightTexts{"starlight",
                                                  "Starlight",
                                                  "After combat, heal the unit for ",
                                                  " and reduce Starlight by 1",
                                                  "Assets/Textures/Icons/StarlightIcon.png.meta",
                                                  {"xqorbin healing spine 3", "xqorbin Starlight Passive"},
                                                  "xqorbin Starlight Passive"};
} // namespace

StarlightBuff::StarlightBuff() : StackingUpkeepEffect("StarlightBuff", kStarlightTexts) {}

StarlightBuff::StarlightBuff(const StarlightBuff& other) : StackingUpkeepEffect(other) {}

StarlightBuff::~StarlightBuff() = default;

Component* StarlightBuff::Clone() const
{
    return new StarlightBuff(*this);
}

void StarlightBuff::ActOnUnit()
{
    // Heals before the loss, so 3 stacks heal 3, then 2, then 1 over three upkeeps.
    unit->ChangeHealth(stacks);
    AddStacks(-1);
}

} // namespace Halvern
