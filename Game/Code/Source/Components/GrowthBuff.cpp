/*
 * A stacking upkeep effect that turns its stacks into lasting attack. The base gets the display
 * texts and the stacks, and ActOnUnit supplies what happens to the unit.
 */
#include "GrowthBuff.h"

#include "UnitBehavior.h"

namespace Halvern
{

namespace
{
const StackingUpkeepEffect::Texts kGrowthTexts{"growth",
                                               "Growth",
                                               "After combat, give the unit ",
                                               " attack permanently and reduce Growth by 2",
                                               "Assets/Textures/Icons/GrowthIcon.png.meta",
                                               {"ev_active_growth_002", "ev_passivegrowth_001"},
                                               "ev_passivegrowth_001"};
} // namespace

GrowthBuff::GrowthBuff() : StackingUpkeepEffect("GrowthBuff", kGrowthTexts) {}

GrowthBuff::GrowthBuff(const GrowthBuff& other) : StackingUpkeepEffect(other) {}

GrowthBuff::~GrowthBuff() = default;

Component* GrowthBuff::Clone() const
{
    return new GrowthBuff(*this);
}

void GrowthBuff::ActOnUnit()
{
    // The attack is raised before the stacks drop, so the full count is paid out: 5 stacks give 5
    // attack and leave 3, and the next time gives 3 more.
    unit->attack += stacks;
    AddStacks(-2);
}

} // namespace Halvern
