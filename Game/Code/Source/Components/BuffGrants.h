#pragma once

#include "GameObject.h"
#include "GrowthBuff.h"
#include "StarlightBuff.h"
#include "UnitBehavior.h"

#include <algorithm>

namespace Halvern
{

// What a buff hands a unit, in this order: Growth and Starlight stacks (on the unit's
// own stacks, added when missing), Unbreakable, extra attacks (within 1 to 3), then the
// keywords. Shared by the buff action card and the buff unit effect, whose fields carry
// the same names.
template <typename Grants>
void GrantBuffs(const Grants& grants, UnitBehavior& unit)
{
    GameObject* object = unit.GetOwner();
    if (grants.addGrowth > 0)
        StackingUpkeepEffect::FindOrAdd<GrowthBuff>(object)->AddStacks(grants.addGrowth);
    if (grants.addStarlight > 0)
        StackingUpkeepEffect::FindOrAdd<StarlightBuff>(object)->AddStacks(grants.addStarlight);
    if (grants.addUnbreakable > 0)
        unit.keywords.AddUnbreakable(grants.addUnbreakable);
    if (grants.addStriker > 0)
        unit.attacksPerTurn = std::clamp(unit.attacksPerTurn + grants.addStriker, 1, 3);
    // Lightspeed's animation plays at once, preview or not, also on a unit that had it.
    if (grants.lightspeed)
        unit.keywords.SetLightspeed(true);
    if (grants.piercing)
        unit.keywords.piercing = true;
    if (grants.ranged)
        unit.keywords.ranged = true;
    if (grants.conservation)
        unit.keywords.conservation = true;
}

} // namespace Halvern
