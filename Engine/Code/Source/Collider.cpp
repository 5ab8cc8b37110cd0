/*
 * Holds a collider's position and copies it from the owner's Transform on each Update. Without a
 * Transform the position stays as constructed.
 */
#include "Collider.h"

#include "GameObject.h"
#include "Transform.h"

namespace Halvern
{

Collider::Collider(const std::string& name, const glm::vec2& position) : Component(name), position(position) {}

// The Transform pointer is copied as well, so a copy follows the original's Transform until its
// own Init looks up the new owner's.
Collider::Collider(const Collider& other) : Component(other), position(other.position), transform(other.transform) {}

Collider::~Collider() = default;

void Collider::Init()
{
    const GameObject* owner = GetOwner();
    transform = owner != nullptr ? owner->GetComponent<Transform>() : nullptr;
}

void Collider::Update(float dt)
{
    (void)dt;
    if (transform != nullptr)
        position = transform->translation;
}

} // namespace Halvern
