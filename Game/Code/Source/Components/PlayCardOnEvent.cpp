/*
 * Plays a configured card onto a configured node when a configured event arrives, looking both up
 * at that moment and passing them to the CardManager.
 */
#include "PlayCardOnEvent.h"

#include "Battlefield.h"
#include "CardManager.h"
#include "EventSystem.h"
#include "Logger.h"
#include "SpaceLookup.h"
#include "UnitNode.h"

namespace Halvern
{

PlayCardOnEvent::PlayCardOnEvent() : Component("PlayCardOnEvent")
{
    RegisterFields();
}

// The Battlefield and CardManager pointers stay null in a copy until its own Init finds them.
PlayCardOnEvent::PlayCardOnEvent(const PlayCardOnEvent& other)
    : Component(other), cardToPlay(other.cardToPlay), nodeToPlayOn{other.nodeToPlayOn[0], other.nodeToPlayOn[1]},
      playerSide(other.playerSide), playEvent(other.playEvent)
{
    // The fields are registered by address, so a copy must register its own members.
    RegisterFields();
}

PlayCardOnEvent::~PlayCardOnEvent() = default;

void PlayCardOnEvent::RegisterFields()
{
    AddField("cardToPlay", &cardToPlay);
    AddField("nodeToPlayOn", nodeToPlayOn, 2);
    AddField("playerSide", &playerSide);
    AddField("playEvent", &playEvent);
}

Component* PlayCardOnEvent::Clone() const
{
    return new PlayCardOnEvent(*this);
}

void PlayCardOnEvent::Init()
{
    battlefield = RequireInSpace<Battlefield>(this, "Battlefield");
    cardManager = RequireInSpace<CardManager>(this, "CardManager");
    // The event name is read here, so playEvent must be set before Init.
    EventSystem::Connect(SpaceOf(this), this, playEvent, &PlayCardOnEvent::OnPlayEvent);
    EventSystem::Connect(GetOwner(), this, playEvent, &PlayCardOnEvent::OnPlayEvent);
}

void PlayCardOnEvent::OnPlayEvent(const NamedEvent*)
{
    Space* space = SpaceOf(this);
    GameObject* card = space ? space->FindObject(cardToPlay) : nullptr;
    const int column = nodeToPlayOn[0];
    const int row = nodeToPlayOn[1];
    // The field stores column first, but the call takes row first: {2, 1} asks for row 1, column
    // 2.
    const GameObject* nodeObject = battlefield->GetNodeObject(row, column, playerSide);
    UnitNode* node = nodeObject ? nodeObject->GetComponent<UnitNode>() : nullptr;
    // Also reached when there is no space. The card is checked before the node, so if both are
    // missing only the card is logged.
    if (card == nullptr)
    {
        HV_LOG(Logger::ERROR, "PlayCardOnEvent: no card object \"", cardToPlay, "\" to play on \"", playEvent, "\".");
        return;
    }
    if (node == nullptr)
    {
        HV_LOG(Logger::ERROR, "PlayCardOnEvent: no ", playerSide ? "player" : "enemy", " node at column ", column,
               ", row ", row, " for \"", cardToPlay, "\".");
        return;
    }
    cardManager->PlayCard(card, node);
}

} // namespace Halvern
