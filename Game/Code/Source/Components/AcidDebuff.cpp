/*
 * Gives the shared stacking effect its acid texts and its action on the unit.
 */
#include "AcidDebuff.h"

#include "UnitBehavior.h"

namespace Halvern
{

namespace
{
const StackingUpkeepEffect::Texts kAcidTexts{"acid",
                                             "Acid",
                                             "After combat, the unit takes ",
                                             " damage and reduce Acid by 1",
                                             "Assets/Textures/Icons/AcidIcon.png.meta",
                                             {"VZ Acid VFX 01 Static_", "VZ Acid VFX 02 Active"},
                                             "VZ Acid VFX 01 Static_"};
} // namespace

AcidDebuff::AcidDebuff() : StackingUpkeepEffect("AcidDebuff", kAcidTexts) {}

AcidDebuff::AcidDebuff(const AcidDebuff& other) : StackingUpkeepEffect(other) {}

AcidDebuff::~AcidDebuff() = default;

Component* AcidDebuff::Clone() const
{
    return new AcidDebuff(*this);
}

// Damage comes before the decrement, so it uses the full count: 3 stacks deal 3, then 2, then 1
// over three runs, 6 in all. Swapping the lines would make the first run deal 2.
void AcidDebuff::ActOnUnit()
{
    unit->ChangeHealth(-stacks);
    AddStacks(-1);
}

} // namespace Halvern
