/*
 * Turns the release of the left button over the card into a selection event that carries the card
 * object, so the listener on the space knows which card was picked.
 */
#include "SelectableCard.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "Reactive.h"
#include "SpaceLookup.h"

namespace Halvern
{

SelectableCard::SelectableCard() : Component("SelectableCard") {}

SelectableCard::~SelectableCard() = default;

Component* SelectableCard::Clone() const
{
    // This class adds no fields of its own, so a default-built component serves as the copy.
    return new SelectableCard();
}

void SelectableCard::Init()
{
    GetOwner()->RequireComponent<Reactive>();
    EventSystem::Connect(GetOwner(), this, "MouseButtonReleased", &SelectableCard::OnMouseButtonReleased);
}

void SelectableCard::OnMouseButtonReleased(const MouseButtonEvent* event)
{
    if (event->button != 0)
        return;
    EventSystem::Send(SpaceOf(this), new CardSelectionEvent("CardSelected", GetOwner()));
}

} // namespace Halvern
