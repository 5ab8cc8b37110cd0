/*
 * Keeps an object between two side walls and above a floor by correcting its Transform and
 * reversing the matching part of its Physics velocity. Init() looks both components up; Update()
 * does nothing if either is null.
 */
#include "PhysBounce.h"

#include "GameObject.h"
#include "Physics.h"
#include "Transform.h"

namespace Halvern
{

PhysBounce::PhysBounce() : Component("PhysBounce") {}

PhysBounce::PhysBounce(const PhysBounce& other) : Component(other) {}

PhysBounce::~PhysBounce() = default;

Component* PhysBounce::Clone() const
{
    return new PhysBounce(*this);
}

void PhysBounce::Init()
{
    const GameObject* owner = GetOwner();
    physics = owner != nullptr ? owner->GetComponent<Physics>() : nullptr;
    transform = owner != nullptr ? owner->GetComponent<Transform>() : nullptr;
}

void PhysBounce::Update(float dt)
{
    (void)dt;
    if (physics == nullptr || transform == nullptr)
        return;
    const glm::vec2 velocity = physics->velocity;
    const glm::vec2 position = transform->translation;
    const glm::vec2 size = transform->scale;

    // Half the width comes off, so the object's edge meets the wall, not its centre.
    const float right = kSideWall - size.x * 0.5f;
    const float left = size.x * 0.5f - kSideWall;
    if (position.x > right || position.x < left)
    {
        transform->SetTranslation({position.x > right ? right : left, position.y});
        physics->velocity.x = -velocity.x;
    }

    // Mirrored about the floor, so the distance travelled past it is kept.
    const float floor = size.y * 0.5f + kFloor;
    if (position.y < floor)
    {
        // x is read from the transform, not the earlier copy, so a wall correction made just above
        // survives. With floor = -250, y = -260 becomes -240.
        transform->SetTranslation({transform->translation.x, 2.0f * floor - position.y});
        physics->velocity.y = -velocity.y;
    }
}

} // namespace Halvern
