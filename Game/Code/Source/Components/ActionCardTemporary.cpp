/*
 * Lends the bonuses on this card to the unit on the target node by writing into the unit's
 * tempKeywords, and describes the lent keywords when the card is asked for its effects. Both paths
 * start from subscriptions made in Init on the card's own object and do not depend on each other.
 * The play path needs a target with a unit, while the query reads only the card's own fields.
 */
#include "ActionCardTemporary.h"

#include "Battlefield.h"
#include "EffectRecord.h"
#include "Event.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

namespace Halvern
{

ActionCardTemporary::ActionCardTemporary() : Component("ActionCardTemporary")
{
    RegisterFields();
}

ActionCardTemporary::ActionCardTemporary(const ActionCardTemporary& other)
    : Component(other), tempAttack(other.tempAttack), tempStriker(other.tempStriker),
      tempLightspeed(other.tempLightspeed), tempPiercing(other.tempPiercing)
{
    // The copy registers the addresses of its own members, so a value written through them lands
    // in the copy.
    RegisterFields();
}

ActionCardTemporary::~ActionCardTemporary() = default;

void ActionCardTemporary::RegisterFields()
{
    AddField("tempAttack", &tempAttack);
    AddField("tempStriker", &tempStriker);
    AddField("tempLightspeed", &tempLightspeed);
    AddField("tempPiercing", &tempPiercing);
}

Component* ActionCardTemporary::Clone() const
{
    return new ActionCardTemporary(*this);
}

void ActionCardTemporary::Init()
{
    EventSystem::Connect(GetOwner(), this, "CardPlayed", &ActionCardTemporary::OnCardPlayed);
    EventSystem::Connect(GetOwner(), this, "QueryEffectsData", &ActionCardTemporary::OnQueryEffectsData);
}

void ActionCardTemporary::OnCardPlayed(const CardPlayedEvent* event)
{
    if (event->target == nullptr)
        return;
    UnitBehavior* unit = Battlefield::UnitOnNode(event->target->GetOwner());
    if (unit == nullptr)
        return;
    UnitBehavior::TempKeywords& temp = unit->tempKeywords;
    // Bonuses add up over several cards: two plays with tempAttack 2 leave the unit with 4 from
    // them.
    if (tempAttack != 0)
        temp.tempAttack += tempAttack;
    if (tempStriker != 0)
        temp.tempStriker += tempStriker;
    // Only a card that lends Lightspeed touches the loan: forgetting a loan made
    // earlier this turn would keep the unit fast for good.
    if (tempLightspeed)
        temp.SetTempLightspeed(true);
    temp.tempPiercing = tempPiercing;
}

void ActionCardTemporary::OnQueryEffectsData(const NamedEvent*)
{
    GameObject* card = GetOwner();
    // Any value other than 0 gets a record, the same test that decides in OnCardPlayed whether the
    // bonus is lent.
    if (tempStriker != 0)
        SendEffectRecord(card, "Striker", "Causes a unit to attack multiple times");
    if (tempLightspeed)
        SendEffectRecord(card, "Lightspeed", "Causes a unit to attack first in combat");
    if (tempPiercing)
        SendEffectRecord(card, "Piercing",
                         "If a unit attacks and defeats another unit, leftover damage is dealt to the unit behind "
                         "the one that was defeated");
}

} // namespace Halvern
