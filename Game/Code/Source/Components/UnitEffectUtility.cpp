/*
 * Spends or grants the player's mana and cards when a unit's effect triggers, ignoring the unit
 * passed in. Mana goes out as an event to the space, while draws and then discards go through the
 * space's CardManager.
 */
#include "UnitEffectUtility.h"

#include "CardManager.h"
#include "DiscardPile.h"
#include "EventSystem.h"
#include "PlayerHand.h"
#include "SpaceLookup.h"

namespace Halvern
{

UnitEffectUtility::UnitEffectUtility(const std::string& name) : TargetedUnitEffect(name)
{
    // One trigger must act once, so no units are chosen; RegisterFields leaves "target" out
    // accordingly.
    target = SELF;
    choosesUnits = false;
}

UnitEffectUtility::UnitEffectUtility(const UnitEffectUtility& other)
    : TargetedUnitEffect(other), manaChange(other.manaChange), cardDraw(other.cardDraw), cardDiscard(other.cardDiscard)
{}

UnitEffectUtility::~UnitEffectUtility() = default;

void UnitEffectUtility::RegisterFields()
{
    AddField("manaChange", &manaChange);
    AddField("cardDraw", &cardDraw);
    AddField("cardDiscard", &cardDiscard);
    UnitVFXEffect::RegisterFields();
}

void UnitEffectUtility::ApplyEffect(UnitBehavior* target)
{
    (void)target;
    if (simulating)
        return;
    if (manaChange != 0)
        EventSystem::Send(SpaceOf(this), new ManaChangedEvent("ManaChanged", manaChange));
    CardManager* cards = FindInSpace<CardManager>(this, "CardManager");
    // Mana has already been sent by now, so only the card part depends on a manager.
    if (cards == nullptr)
        return;
    for (int i = 0; i < cardDraw; ++i)
        cards->DrawCard();
    for (int i = 0; i < cardDiscard && cards->hand != nullptr; ++i)
    {
        const std::string discarded = cards->hand->RemoveRandomCard();
        // An empty name is taken as no card left: if the third of three discards gets one, the
        // loop stops after two.
        if (discarded.empty())
            break;
        if (cards->discardPile != nullptr)
            cards->discardPile->InsertCard(discarded, 0);
    }
}

} // namespace Halvern
