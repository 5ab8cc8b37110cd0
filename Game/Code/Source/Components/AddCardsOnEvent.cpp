/*
 * Uses one list of card names at two moments: on StartLoading the names go out as a request to
 * load them, and on addEvent they go into the hand. Init finds the CardManager and subscribes both
 * handlers. The manager is kept for later events, while its hand is read anew on each one.
 */
#include "AddCardsOnEvent.h"

#include "CardManager.h"
#include "EventSystem.h"
#include "PlayerHand.h"
#include "SpaceLookup.h"
#include "SpaceManager.h"

namespace Halvern
{

AddCardsOnEvent::AddCardsOnEvent() : Component("AddCardsOnEvent")
{
    AddField("cardsToAdd", &cardsToAdd);
    AddField("addEvent", &addEvent);
}

AddCardsOnEvent::AddCardsOnEvent(const AddCardsOnEvent& other)
    : Component(other), cardsToAdd(other.cardsToAdd), addEvent(other.addEvent)
{
    AddField("cardsToAdd", &cardsToAdd);
    AddField("addEvent", &addEvent);
}

AddCardsOnEvent::~AddCardsOnEvent() = default;

Component* AddCardsOnEvent::Clone() const
{
    return new AddCardsOnEvent(*this);
}

void AddCardsOnEvent::Init()
{
    // Found before the subscriptions, because OnAddEvent uses the pointer without testing it.
    cardManager = RequireInSpace<CardManager>(this, "CardManager");
    EventSystem::Connect(SpaceOf(this), this, addEvent, &AddCardsOnEvent::OnAddEvent);
    EventSystem::Connect(GetOwner(), this, addEvent, &AddCardsOnEvent::OnAddEvent);
    EventSystem::Connect(SpaceManager::GetInstance(), this, "StartLoading", &AddCardsOnEvent::OnStartLoading);
}

void AddCardsOnEvent::OnAddEvent(const NamedEvent*)
{
    if (cardManager->hand == nullptr)
        return;
    // A name listed twice gives two cards.
    for (const std::string& name : cardsToAdd)
        cardManager->hand->AddCard(name);
}

void AddCardsOnEvent::OnStartLoading(const NamedEvent*)
{
    EventSystem::Send(SpaceManager::GetInstance(), new LoadArchetypesEvent(cardsToAdd));
}

} // namespace Halvern
