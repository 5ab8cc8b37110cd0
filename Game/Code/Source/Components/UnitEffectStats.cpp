/*
 * Applies the configured stat changes to one unit, skipping those left at 0. The order matters:
 * the new maximum is settled before healing, and the shield changes last, so a lethal loss of
 * maximum health is measured against the old shield.
 */
#include "UnitEffectStats.h"

#include "UnitBehavior.h"

#include <algorithm>

namespace Halvern
{

UnitEffectStats::UnitEffectStats(const std::string& name) : TargetedUnitEffect(name) {}

UnitEffectStats::UnitEffectStats(const UnitEffectStats& other)
    : TargetedUnitEffect(other), attackChange(other.attackChange), healing(other.healing),
      maxHealthChange(other.maxHealthChange), shield(other.shield)
{}

UnitEffectStats::~UnitEffectStats() = default;

void UnitEffectStats::RegisterFields()
{
    AddField("target", &target);
    AddField("attackChange", &attackChange);
    AddField("healing", &healing);
    AddField("maxHealthChange", &maxHealthChange);
    AddField("shield", &shield);
    UnitVFXEffect::RegisterFields();
}

void UnitEffectStats::ApplyEffect(UnitBehavior* target)
{
    if (attackChange != 0)
        target->attack = std::max(target->attack + attackChange, 0);
    if (maxHealthChange != 0)
    {
        target->health += maxHealthChange;
        // std::clamp needs its lower bound at or below the upper, hence this check. With health 6,
        // current 5 and a change of -3, both end at 3; with +2, the maximum is 8 and current stays
        // 5.
        if (target->health > 0)
            target->currentHealth = std::clamp(target->currentHealth, 1, target->health);
        else
            // Through the shield to 0, so unbreakable and death apply as for any blow.
            target->ChangeHealth(-(target->currentHealth + target->shield));
    }
    if (healing > 0)
        target->ChangeHealth(healing);
    if (shield != 0)
        target->shield = std::max(target->shield + shield, 0);
}

} // namespace Halvern
