/*
 * Moves an object in a straight line once a named event arrives. The event handler records the
 * start, the velocity and the distance, and Update then steps the Transform until that distance is
 * covered. Init must run first, since it finds the Transform and connects the handler.
 */
#include "MoveOnEvent.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "ObjectSpace.h"
#include "Transform.h"

#include <glm/geometric.hpp>

namespace Halvern
{

MoveOnEvent::MoveOnEvent() : Component("MoveOnEvent")
{
    RegisterFields();
}

MoveOnEvent::MoveOnEvent(const MoveOnEvent& other)
    : Component(other), targetPosition(other.targetPosition), moveTime(other.moveTime), moveEvent(other.moveEvent)
{
    RegisterFields();
}

MoveOnEvent::~MoveOnEvent() = default;

void MoveOnEvent::RegisterFields()
{
    AddField("targetPosition", &targetPosition.x, 2);
    AddField("moveTime", &moveTime);
    AddField("moveEvent", &moveEvent);
}

void MoveOnEvent::Init()
{
    GameObject* owner = GetOwner();
    transform = owner->RequireComponent<Transform>();
    // The event name is read here, so a moveEvent changed after Init is not listened for.
    EventSystem::Connect(ObjectSpace::Of(owner), this, moveEvent, &MoveOnEvent::OnMoveEvent);
    EventSystem::Connect(owner, this, moveEvent, &MoveOnEvent::OnMoveEvent);
}

void MoveOnEvent::OnMoveEvent(const NamedEvent*)
{
    if (!transform)
        return;
    // No time to take: straight to the target, where a division would never end.
    if (moveTime <= 0.0f)
    {
        transform->SetTranslation(targetPosition);
        moving = false;
        return;
    }
    moving = true;
    start = transform->translation;
    velocity = (targetPosition - start) / moveTime;
    distance = glm::length(targetPosition - start);
}

// Progress is measured from the start, not towards the target. With a distance of 10, a moveTime
// of 1 and a dt of 0.3, the object stands at 3, 6, 9 and 12, and the next update ends the move.
void MoveOnEvent::Update(float dt)
{
    if (!moving)
        return;
    // The last step may carry it a little past the target; it stays there.
    if (glm::length(start - transform->translation) >= distance)
    {
        moving = false;
        return;
    }
    transform->SetTranslation(transform->translation + dt * velocity);
}

Component* MoveOnEvent::Clone() const
{
    return new MoveOnEvent(*this);
}

} // namespace Halvern
