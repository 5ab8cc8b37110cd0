#include "OnClickEvent.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "InputManager.h"
#include "Space.h"

namespace Halvern
{

OnClickEvent::OnClickEvent() : OnClickEvent("OnClickEvent", &OnClickEvent::SendToListener) {}

OnClickEvent::OnClickEvent(const std::string& className, ClickAction action) : Component(className), clickAction(action)
{
    RegisterFields(this, &eventName, &listenerName);
}

OnClickEvent::OnClickEvent(const OnClickEvent& other) : OnClickEvent(other, &OnClickEvent::SendToListener) {}

OnClickEvent::OnClickEvent(const OnClickEvent& other, ClickAction action)
    : Component(other), eventName(other.eventName), listenerName(other.listenerName), clickAction(action)
{
    RegisterFields(this, &eventName, &listenerName);
}

OnClickEvent::~OnClickEvent() = default;

void OnClickEvent::RegisterFields(SerializableObject* owner, std::string* eventName, std::string* listenerName)
{
    owner->AddField("EventName", eventName);
    owner->AddField("ListenerName", listenerName);
}

void OnClickEvent::Init()
{
    GameObject* owner = GetOwner();
    EventSystem::Connect(owner, this, "MouseButtonPressed", &OnClickEvent::OnMouseButtonPressed);
    EventSystem::Connect(owner, this, "MouseButtonReleased", &OnClickEvent::OnMouseButtonReleased);
    EventSystem::Connect(owner, this, "MouseEnter", &OnClickEvent::OnMouseEnter);
    EventSystem::Connect(owner, this, "MouseExit", &OnClickEvent::OnMouseExit);
}

void OnClickEvent::Update(float)
{
    if (!hovered && InputManager::keyStates[0].released)
        pressed = false;
}

Component* OnClickEvent::Clone() const
{
    return new OnClickEvent(*this);
}

void OnClickEvent::OnMouseButtonPressed(const MouseButtonEvent* event)
{
    if (event->button == 0)
        pressed = true;
}

void OnClickEvent::OnMouseButtonReleased(const MouseButtonEvent* event)
{
    if (pressed && event->button == 0 && clickAction)
        clickAction(OwnerSpace(), listenerName, eventName, this);
}

void OnClickEvent::OnMouseEnter(const MouseCursorEvent*)
{
    hovered = true;
}

void OnClickEvent::OnMouseExit(const MouseCursorEvent*)
{
    hovered = false;
}

void OnClickEvent::SendToListener(Space* space, const std::string& listenerName, const std::string& eventName,
                                  OnClickEvent*)
{
    if (!space)
        return;
    HalvernObject* target = space->FindObject(listenerName);
    EventSystem::Send<NamedEvent>(target ? target : space, new NamedEvent(eventName));
}

Space* OnClickEvent::OwnerSpace() const
{
    return dynamic_cast<Space*>(ObjectSpace::Of(GetOwner()));
}

} // namespace Halvern
