/*
 * Turns one card play into a series of CardPlayedEvents. Execute picks the units from the
 * Battlefield by the targets field, and PlayOnUnits sends the card one event for each of them,
 * followed by the card's animation on that unit. A play without targets sends a single event with
 * a null node and needs no Battlefield.
 */
#include "NonTargetedAction.h"

#include "Battlefield.h"
#include "CardInfo.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Logger.h"
#include "SpaceLookup.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

namespace Halvern
{

NonTargetedAction::NonTargetedAction() : Component("NonTargetedAction")
{
    AddField("targets", &targets);
}

NonTargetedAction::NonTargetedAction(const NonTargetedAction& other) : Component(other), targets(other.targets)
{
    AddField("targets", &targets);
}

NonTargetedAction::~NonTargetedAction() = default;

Component* NonTargetedAction::Clone() const
{
    return new NonTargetedAction(*this);
}

void NonTargetedAction::Init()
{
    battlefield = FindBattlefield();
}

Battlefield* NonTargetedAction::FindBattlefield()
{
    Space* space = SpaceOf(this);
    GameObject* object = space ? space->FindObject("Battlefield") : nullptr;
    return object ? object->RequireComponent<Battlefield>() : nullptr;
}

void NonTargetedAction::Execute()
{
    // Handled before the Battlefield lookup, so a card without targets also plays in a space that
    // has none.
    if (targets == NONE)
    {
        EventSystem::Send(GetOwner(), new CardPlayedEvent("CardPlayed", nullptr));
        return;
    }
    // Init may not have run yet, or may have found nothing, so the link is looked up again and
    // kept for later plays.
    if (battlefield == nullptr)
        battlefield = FindBattlefield();
    if (battlefield == nullptr)
    {
        HV_LOG(Logger::ERROR, "NonTargetedAction on \"", GetOwner() ? GetOwner()->GetName() : "",
               "\": no Battlefield.");
        return;
    }
    std::vector<UnitBehavior*> units;
    switch (targets)
    {
    case ALL_PLAYER_UNITS: units = battlefield->GetPlayerUnits(); break;
    case ALL_ENEMY_UNITS: units = battlefield->GetEnemyUnits(); break;
    // With two enemy units and three player units the card hears five events, the two for the
    // enemies first.
    case ALL_UNITS: {
        units = battlefield->GetEnemyUnits();
        const std::vector<UnitBehavior*> players = battlefield->GetPlayerUnits();
        units.insert(units.end(), players.begin(), players.end());
        break;
    }
    default: return;
    }
    // The list is a local copy filled before the first play, so a unit that joins a side during
    // these plays is not visited.
    PlayOnUnits(units);
}

void NonTargetedAction::PlayOnUnits(const std::vector<UnitBehavior*>& units)
{
    GameObject* card = GetOwner();
    const CardInfo* info = card ? card->GetComponent<CardInfo>() : nullptr;
    for (UnitBehavior* unit : units)
    {
        GameObject* unitObject = unit->GetOwner();
        // The event carries the UnitNode found from the unit's object through its parents, not the
        // unit itself.
        EventSystem::Send(card, new CardPlayedEvent("CardPlayed", unitObject->GetComponentInParent<UnitNode>()));
        if (info != nullptr && !info->actionCardVFX.empty())
            EventSystem::Send(unitObject, new PlayAnimationEvent(info->actionCardVFX));
    }
}

} // namespace Halvern
