/*
 * Turns a card's named events and mouse entries into audio events, and steers one hover event by
 * how near the cursor is. Init looks up the transforms and the card info and connects the
 * handlers, so nothing sounds before it has run. The handlers start sounds, and Update then
 * adjusts the hover event for as long as it is playing.
 */
#include "CardSfx.h"

#include "AudioSystem.h"
#include "Battlefield.h"
#include "CardInfo.h"
#include "EventSystem.h"
#include "GameCursor.h"
#include "GameObject.h"
#include "Logger.h"
#include "SpaceLookup.h"
#include "Transform.h"

#include <glm/geometric.hpp>

namespace Halvern
{

CardSfx::CardSfx() : Component("CardSfx")
{
    RegisterFields();
}

CardSfx::CardSfx(const CardSfx& other)
    : Component(other), onHover(other.onHover), onPlay(other.onPlay), onAttack(other.onAttack),
      onDefend(other.onDefend), onDeath(other.onDeath)
{
    // Registration takes the addresses of members, so a copy has to register its own.
    RegisterFields();
}

CardSfx::~CardSfx() = default;

void CardSfx::RegisterFields()
{
    AddField("onHover", &onHover);
    AddField("onPlay", &onPlay);
    AddField("onAttack", &onAttack);
    AddField("onDefend", &onDefend);
    AddField("onDeath", &onDeath);
}

Component* CardSfx::Clone() const
{
    return new CardSfx(*this);
}

void CardSfx::Init()
{
    GameObject* owner = GetOwner();
    transform = owner->GetComponent<Transform>();
    const GameCursor* cursor = FindInSpace<GameCursor>(this, "GameCursor");
    cursorTransform = cursor ? cursor->GetOwner()->GetComponent<Transform>() : nullptr;
    cardInfo = owner->GetComponent<CardInfo>();
    hoverEvent = kHoverEvent;
    hoverParameter = kHoverParameter;
    for (const char* name : {"CardPlayed", "CardAttack", "CardDefend", "CardDeath"})
        EventSystem::Connect(owner, this, name, &CardSfx::OnCardEvent);
    EventSystem::Connect(owner, this, "MouseEnter", &CardSfx::OnMouseEnter);
}

void CardSfx::Play(const std::string& path)
{
    // An empty key is a card without a sound for that moment and is passed over.
    if (!path.empty() && !SimulationRunning)
        AudioSystem::GetInstance()->PlayEvent(path);
}

void CardSfx::OnCardEvent(const NamedEvent* event)
{
    if (event->name == "CardPlayed")
        Play(onPlay);
    else if (event->name == "CardAttack")
        Play(onAttack);
    else if (event->name == "CardDefend")
        Play(onDefend);
    else if (event->name == "CardDeath")
        Play(onDeath);
}

void CardSfx::OnMouseEnter(const MouseCursorEvent*)
{
    // Being movable decides only the card's own sound; the hover event below starts either way and
    // does not go through Play.
    if (cardInfo && cardInfo->movable)
        Play(onHover);
    AudioSystem::GetInstance()->PlayEvent(hoverEvent);
}

void CardSfx::Update(float)
{
    // Nothing to measure against without the game cursor (or before Init).
    if (!transform || !cursorTransform)
        return;
    if (!AudioSystem::GetInstance()->IsEventPlaying(hoverEvent))
        return;
    const float distance = glm::distance(transform->translation, cursorTransform->translation);
    HV_LOG(Logger::DEBUG, "Distance mouse->card: ", distance);
    // The parameter is 1 with the cursor on the card and falls with distance: 0.25 units away
    // gives 0.75, and 3 units away gives -2.
    AudioSystem::GetInstance()->SetEventParameter(hoverEvent, hoverParameter, 1.0f - distance);
}

} // namespace Halvern
