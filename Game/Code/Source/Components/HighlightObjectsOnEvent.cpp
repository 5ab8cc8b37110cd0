/*
 * Relays a start or stop event to a list of named objects as an animation event. Both handlers go
 * through SendToAffected, which differs only in the event type it creates. The objects are looked
 * up by name at each event and not remembered, so the ones stopped are those that carry the names
 * at that moment, even if they were created after Init.
 */
#include "HighlightObjectsOnEvent.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "SpaceLookup.h"

namespace Halvern
{

HighlightObjectsOnEvent::HighlightObjectsOnEvent() : Component("HighlightObjectsOnEvent")
{
    RegisterFields();
}

// The fields are registered by address, so the copy registers its own members.
HighlightObjectsOnEvent::HighlightObjectsOnEvent(const HighlightObjectsOnEvent& other)
    : Component(other), startHighlight(other.startHighlight), stopHighlight(other.stopHighlight),
      affectedObjects(other.affectedObjects), highlightAnimation(other.highlightAnimation)
{
    RegisterFields();
}

HighlightObjectsOnEvent::~HighlightObjectsOnEvent() = default;

void HighlightObjectsOnEvent::RegisterFields()
{
    AddField("startHighlight", &startHighlight);
    AddField("stopHighlight", &stopHighlight);
    AddField("affectedObjects", &affectedObjects);
    AddField("highlightAnimation", &highlightAnimation);
}

Component* HighlightObjectsOnEvent::Clone() const
{
    return new HighlightObjectsOnEvent(*this);
}

void HighlightObjectsOnEvent::Init()
{
    GameObject* owner = GetOwner();
    Space* space = SpaceOf(this);
    // Both events are heard on the space and on the owner, so a highlight can be triggered by a
    // broadcast or by an event to this object alone. The names are read here and must be set
    // before Init.
    EventSystem::Connect(space, this, startHighlight, &HighlightObjectsOnEvent::OnStartHighlight);
    EventSystem::Connect(owner, this, startHighlight, &HighlightObjectsOnEvent::OnStartHighlight);
    EventSystem::Connect(space, this, stopHighlight, &HighlightObjectsOnEvent::OnStopHighlight);
    EventSystem::Connect(owner, this, stopHighlight, &HighlightObjectsOnEvent::OnStopHighlight);
}

template <typename AnimationEvent>
void HighlightObjectsOnEvent::SendToAffected()
{
    Space* space = SpaceOf(this);
    if (!space)
        return;
    // Copied: a handler of the animation may change the list's owner.
    const std::vector<std::string> names = affectedObjects;
    const std::string animation = highlightAnimation;
    // Each object found gets a newly created event of its own; one event is not shared between the
    // receivers.
    for (const std::string& name : names)
        if (GameObject* object = space->FindObject(name))
            EventSystem::Send(object, new AnimationEvent(animation));
}

void HighlightObjectsOnEvent::OnStartHighlight(const NamedEvent*)
{
    SendToAffected<PlayAnimationEvent>();
}

void HighlightObjectsOnEvent::OnStopHighlight(const NamedEvent*)
{
    SendToAffected<StopAnimationEvent>();
}

} // namespace Halvern
