#include "CardInfo.h"

#include "EventSystem.h"
#include "GameCursor.h"
#include "Logger.h"
#include "SpaceLookup.h"

namespace Halvern
{

CardInfo::CardInfo() : Component("CardInfo")
{
    RegisterFields();
}

CardInfo::CardInfo(const CardInfo& other)
    : Component(other), cardType(other.cardType), manaCost(other.manaCost), abyssal(other.abyssal),
      movable(other.movable), affectsWholeRow(other.affectsWholeRow), actionCardVFX(other.actionCardVFX)
{
    RegisterFields();
}

CardInfo::~CardInfo() = default;

void CardInfo::RegisterFields()
{
    AddField("cardType", &cardType);
    AddField("manaCost", &manaCost);
    AddField("abyssal", &abyssal);
    AddField("movable", &movable);
    AddField("affectsWholeRow", &affectsWholeRow);
    AddField("Action Card VFX", &actionCardVFX);
}

Component* CardInfo::Clone() const
{
    return new CardInfo(*this);
}

void CardInfo::Init()
{
    EventSystem::Connect(GetOwner(), this, "MouseButtonPressed", &CardInfo::OnMouseButtonPressed);
    gameCursor = FindInSpace<GameCursor>(this, "GameCursor");
}

void CardInfo::OnMouseButtonPressed(const MouseButtonEvent* event)
{
    if (event->button != 0)
        return;
    if (gameCursor == nullptr)
    {
        HV_LOG(Logger::ERROR, "Card \"", GetOwner()->GetName(), "\" was pressed in a space without a GameCursor.");
        return;
    }
    gameCursor->PickUpCard(GetOwner());
}

} // namespace Halvern
