/*
 * Relays a click on an object as a named event. Init hooks the ButtonPress to the owner, Update
 * keeps it running, and a completed click calls the stored action with the owner's space and the
 * two names. Derived relays reuse all of this and pass another action to the protected
 * constructors.
 */
#include "OnClickEvent.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "Space.h"

namespace Halvern
{

OnClickEvent::OnClickEvent() : OnClickEvent("OnClickEvent", &OnClickEvent::SendToListener) {}

OnClickEvent::OnClickEvent(const std::string& className, ClickAction action) : Component(className), clickAction(action)
{
    RegisterFields(this, &eventName, &listenerName);
}

OnClickEvent::OnClickEvent(const OnClickEvent& other) : OnClickEvent(other, &OnClickEvent::SendToListener) {}

// The action comes from the constructor being run, not from the other object. The fields are
// registered by address, so the copy must register its own members.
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
    press.Connect(GetOwner(), [this] {
        // The space and both names are read at the click, so changes made to them after Init take
        // effect.
        if (clickAction)
            clickAction(OwnerSpace(), listenerName, eventName, this);
    });
}

void OnClickEvent::Update(float dt)
{
    press.Update(dt);
}

Component* OnClickEvent::Clone() const
{
    return new OnClickEvent(*this);
}

void OnClickEvent::SendToListener(Space* space, const std::string& listenerName, const std::string& eventName,
                                  OnClickEvent*)
{
    if (!space)
        return;
    HalvernObject* target = space->FindObject(listenerName);
    EventSystem::Send<NamedEvent>(target ? target : space, new NamedEvent(eventName));
}

// Also null when the owner's object space is not a Space.
Space* OnClickEvent::OwnerSpace() const
{
    return dynamic_cast<Space*>(ObjectSpace::Of(GetOwner()));
}

} // namespace Halvern
