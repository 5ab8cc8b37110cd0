/*
 * Relays the cursor's entry onto an object as a named event, through the same SendToListener as
 * OnClickEvent. The sent flag lets one event through per visit: it is set on entry and cleared on
 * exit. A copy takes the two names but starts with the flag clear.
 */
#include "OnHoverEvent.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "OnClickEvent.h"
#include "Space.h"

namespace Halvern
{

OnHoverEvent::OnHoverEvent() : Component("OnHoverEvent")
{
    OnClickEvent::RegisterFields(this, &eventName, &listenerName);
}

OnHoverEvent::OnHoverEvent(const OnHoverEvent& other)
    : Component(other), eventName(other.eventName), listenerName(other.listenerName)
{
    OnClickEvent::RegisterFields(this, &eventName, &listenerName);
}

OnHoverEvent::~OnHoverEvent() = default;

void OnHoverEvent::Init()
{
    EventSystem::Connect(GetOwner(), this, "MouseEnter", &OnHoverEvent::OnMouseEnter);
    EventSystem::Connect(GetOwner(), this, "MouseExit", &OnHoverEvent::OnMouseExit);
}

Component* OnHoverEvent::Clone() const
{
    return new OnHoverEvent(*this);
}

void OnHoverEvent::OnMouseEnter(const MouseCursorEvent*)
{
    // A repeated MouseEnter without a MouseExit between sends nothing more.
    if (sent)
        return;
    // There is no OnClickEvent to pass, and SendToListener does not use that argument.
    OnClickEvent::SendToListener(dynamic_cast<Space*>(ObjectSpace::Of(GetOwner())), listenerName, eventName, nullptr);
    sent = true;
}

void OnHoverEvent::OnMouseExit(const MouseCursorEvent*)
{
    sent = false;
}

} // namespace Halvern
