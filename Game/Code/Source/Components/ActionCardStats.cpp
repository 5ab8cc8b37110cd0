/*
 * Applies a played card's numbers to the unit on the target node. Init subscribes on the card's
 * own object, OnCardPlayed resolves the node to a unit, and Apply runs its steps on it, each
 * starting from the values the step before left. Without a target or a unit nothing happens.
 */
#include "ActionCardStats.h"

#include "Battlefield.h"
#include "Event.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Random.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

#include <algorithm>

namespace Halvern
{

namespace
{

// Takes the unit's health and shield; an Unbreakable charge still blocks it.
void Kill(UnitBehavior& unit)
{
    // With health 5 and shield 2 the change is -7, so the shield cannot absorb the blow and leave
    // health behind.
    unit.ChangeHealth(-(unit.currentHealth + unit.shield));
}

} // namespace

ActionCardStats::ActionCardStats() : Component("ActionCardStats")
{
    RegisterFields();
}

ActionCardStats::ActionCardStats(const ActionCardStats& other)
    : Component(other), damage(other.damage), damageMax(other.damageMax), healing(other.healing),
      changeAttack(other.changeAttack), changeMaxHealth(other.changeMaxHealth), hardsetAttack(other.hardsetAttack),
      hardsetHealth(other.hardsetHealth), laser(other.laser), buffVFXName(other.buffVFXName)
{
    RegisterFields();
}

ActionCardStats::~ActionCardStats() = default;

void ActionCardStats::RegisterFields()
{
    AddField("damage", &damage);
    AddField("damageMax", &damageMax);
    AddField("healing", &healing);
    AddField("changeAttack", &changeAttack);
    AddField("changeMaxHealth", &changeMaxHealth);
    AddField("hardsetAttack", &hardsetAttack);
    AddField("hardsetHealth", &hardsetHealth);
    AddField("laser", &laser);
    AddField("buffVFXName", &buffVFXName);
}

Component* ActionCardStats::Clone() const
{
    return new ActionCardStats(*this);
}

void ActionCardStats::Init()
{
    EventSystem::Connect(GetOwner(), this, "CardPlayed", &ActionCardStats::OnCardPlayed);
}

void ActionCardStats::OnCardPlayed(const CardPlayedEvent* event)
{
    if (event->target == nullptr)
        return;
    if (UnitBehavior* unit = Battlefield::UnitOnNode(event->target->GetOwner()))
        Apply(*unit);
}

void ActionCardStats::Apply(UnitBehavior& unit) const
{
    // The temporary bonus comes off first so that both add up to the hardset value: 5 with a bonus
    // of 2 stores 3.
    if (hardsetAttack != -1)
        unit.attack = std::max(hardsetAttack - unit.tempKeywords.tempAttack, 0);

    if (hardsetHealth != -1)
    {
        unit.health = hardsetHealth;
        if (hardsetHealth > 0)
        {
            // Health now lies between 1 and the new maximum, so the change below is not negative:
            // 2 set to 6 gives +4, 9 set to 6 gives 0.
            unit.currentHealth = std::clamp(unit.currentHealth, 1, hardsetHealth);
            unit.ChangeHealth(hardsetHealth - unit.currentHealth);
        }
        else
            // No closing change of 0 here: on a unit already dead it would run its death again.
            Kill(unit);
    }

    if (changeAttack != 0)
        unit.attack = std::max(unit.attack + changeAttack, 0);

    if (changeMaxHealth != 0)
    {
        // A raise does not heal: 3 of 5 with +2 becomes 3 of 7, while -3 gives 2 of 2.
        unit.health += changeMaxHealth;
        if (unit.health > 0)
            unit.currentHealth = std::clamp(unit.currentHealth, 1, unit.health);
        else
            Kill(unit);
    }

    if (const int amount = DamageAmount(); amount != 0)
        unit.ChangeHealth(-amount);

    if (healing > 0)
        unit.ChangeHealth(healing);
}

int ActionCardStats::DamageAmount() const
{
    // damage 2 with damageMax 5 adds a draw of Range(0, 3) to 2; damage 4 with damageMax 0 skips
    // the draw and gives 4.
    if (damageMax > damage && damageMax > 0)
    {
        // Drawn as an offset from the low end, so a negative low end stays in range.
        Random random("Random Seed");
        return damage + static_cast<int>(random.Range(0, damageMax - damage));
    }
    return damage > 0 ? damage : 0;
}

} // namespace Halvern
