/*
 * Holds the buffs an action card grants and acts on two events of its owner. When the card is
 * played, the unit on the target node gets them through GrantBuffs; when the card's effects are
 * queried, each buff that is set is described in a record of its own. The fields are registered by
 * name, in both constructors.
 */
#include "ActionCardBuffs.h"

#include "Battlefield.h"
#include "BuffGrants.h"
#include "EffectRecord.h"
#include "Event.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

#include <string>

namespace Halvern
{

ActionCardBuffs::ActionCardBuffs() : Component("ActionCardBuffs")
{
    RegisterFields();
}

ActionCardBuffs::ActionCardBuffs(const ActionCardBuffs& other)
    : Component(other), addGrowth(other.addGrowth), addStarlight(other.addStarlight),
      addUnbreakable(other.addUnbreakable), addStriker(other.addStriker), lightspeed(other.lightspeed),
      piercing(other.piercing), ranged(other.ranged), conservation(other.conservation)
{
    // AddField takes the addresses of members, so a copy has to register its own and not rely on
    // those of the original.
    RegisterFields();
}

ActionCardBuffs::~ActionCardBuffs() = default;

void ActionCardBuffs::RegisterFields()
{
    AddField("addGrowth", &addGrowth);
    AddField("addStarlight", &addStarlight);
    AddField("addUnbreakable", &addUnbreakable);
    AddField("addStriker", &addStriker);
    AddField("lightspeed", &lightspeed);
    AddField("piercing", &piercing);
    AddField("ranged", &ranged);
    AddField("conservation", &conservation);
}

Component* ActionCardBuffs::Clone() const
{
    return new ActionCardBuffs(*this);
}

// Both connections are made on the owner, so the component must already belong to its card.
void ActionCardBuffs::Init()
{
    EventSystem::Connect(GetOwner(), this, "CardPlayed", &ActionCardBuffs::OnCardPlayed);
    EventSystem::Connect(GetOwner(), this, "QueryEffectsData", &ActionCardBuffs::OnQueryEffectsData);
}

void ActionCardBuffs::OnCardPlayed(const CardPlayedEvent* event)
{
    // A card can be played without a target, and the target node may hold no unit; in either case
    // nothing is granted.
    if (event->target == nullptr)
        return;
    if (UnitBehavior* unit = Battlefield::UnitOnNode(event->target->GetOwner()))
        Apply(*unit);
}

void ActionCardBuffs::Apply(UnitBehavior& unit) const
{
    GrantBuffs(*this, unit);
}

// The order of these checks is the order in which the records are sent. Growth, Starlight and
// Striker test for nonzero and Unbreakable for above zero.
void ActionCardBuffs::OnQueryEffectsData(const NamedEvent*)
{
    GameObject* card = GetOwner();
    if (addGrowth != 0)
    {
        // The amount appears in both title and text: 3 gives "Growth 3" and "gives a unit 3
        // attack".
        const std::string n = std::to_string(addGrowth);
        SendEffectRecord(card, "Growth " + n,
                         "After combat, gives a unit " + n + " attack permanently and reduces its Growth by 2");
    }
    if (addStarlight != 0)
    {
        const std::string n = std::to_string(addStarlight);
        SendEffectRecord(card, "Starlight " + n,
                         "After combat, heals a unit for " + n + " and reduces its Starlight by 1");
    }
    // The title carries no count, so a card adding 1 and a card adding 2 read the same.
    if (addStriker != 0)
        SendEffectRecord(card, "Striker", "Causes a unit to attack multiple times");
    if (lightspeed)
        SendEffectRecord(card, "Lightspeed", "Causes a unit to attack first in combat");
    if (piercing)
        SendEffectRecord(card, "Piercing",
                         "If a unit attacks and defeats another unit, leftover damage is dealt to the unit behind "
                         "the one that was defeated");
    if (ranged)
        SendEffectRecord(card, "Ranged", "Causes a unit to attack even if it is not in the front of the lane");
    if (addUnbreakable > 0)
    {
        const std::string n = std::to_string(addUnbreakable);
        SendEffectRecord(card, "Unbreakable " + n,
                         "Causes a unit to block the next " + n + " instances of damage dealt to it",
                         "Assets/Textures/Icons/UnbreakableIcon.png.meta");
    }
    if (conservation)
        SendEffectRecord(card, "Conservation", "If a unit's zone would be desolated, it isn't");
}

} // namespace Halvern
