/*
 * Changes the player's mana and hand when the card is played. The mana goes out as an event on the
 * space, while draws and discards call the CardManager found in that space at the moment of play.
 * A missing manager, hand or pile ends only the steps that need it.
 */
#include "ActionCardUtility.h"

#include "CardManager.h"
#include "DiscardPile.h"
#include "Event.h"
#include "EventSystem.h"
#include "PlayerHand.h"
#include "SpaceLookup.h"

#include <string>

namespace Halvern
{

ActionCardUtility::ActionCardUtility() : Component("ActionCardUtility")
{
    RegisterFields();
}

ActionCardUtility::ActionCardUtility(const ActionCardUtility& other)
    : Component(other), manaChange(other.manaChange), cardDraw(other.cardDraw), cardDiscard(other.cardDiscard)
{
    RegisterFields();
}

ActionCardUtility::~ActionCardUtility() = default;

void ActionCardUtility::RegisterFields()
{
    AddField("manaChange", &manaChange);
    AddField("cardDraw", &cardDraw);
    AddField("cardDiscard", &cardDiscard);
}

Component* ActionCardUtility::Clone() const
{
    return new ActionCardUtility(*this);
}

void ActionCardUtility::Init()
{
    EventSystem::Connect(GetOwner(), this, "CardPlayed", &ActionCardUtility::OnCardPlayed);
}

void ActionCardUtility::OnCardPlayed(const CardPlayedEvent*)
{
    CardManager* cardManager = FindInSpace<CardManager>(this, "CardManager");
    // Sent before the manager is checked, so the mana event goes out even in a space without a
    // CardManager.
    if (manaChange != 0)
        EventSystem::Send(SpaceOf(this), new ManaChangedEvent("ManaChanged", manaChange));
    if (cardManager == nullptr)
        return;
    // A count of 0 or below runs the loop no times.
    for (int i = 0; i < cardDraw; ++i)
        cardManager->DrawCard();
    if (cardManager->hand == nullptr)
        return;
    for (int i = 0; i < cardDiscard; ++i)
    {
        // The card leaves the hand even when there is no discard pile to receive its name.
        const std::string name = cardManager->hand->RemoveRandomCard();
        // An empty hand gives no name, and an empty name never goes on the pile.
        if (!name.empty() && cardManager->discardPile != nullptr)
            cardManager->discardPile->InsertCard(name, 0);
    }
}

} // namespace Halvern
