/*
 * Moves an object by its velocity and acceleration and turns it by its angular speed, scaled by
 * the time step. Without a Transform from Init(), Update() only advances the velocity and
 * DebugDraw() draws nothing.
 */
#include "Physics.h"

#include "GameObject.h"
#include "Renderer.h"
#include "Transform.h"

#include <glm/gtc/type_ptr.hpp>

namespace Halvern
{

Physics::Physics() : Component("Physics")
{
    RegisterFields();
}

Physics::Physics(const Physics& other)
    : Component(other), velocity(other.velocity), acceleration(other.acceleration), angularSpeed(other.angularSpeed)
{
    // AddField takes the addresses of members, so a copy has to register its own.
    RegisterFields();
}

Physics::~Physics() = default;

void Physics::RegisterFields()
{
    AddField("velocity", glm::value_ptr(velocity), 2);
    AddField("acceleration", glm::value_ptr(acceleration), 2);
    AddField("angularSpeed", &angularSpeed);
}

Component* Physics::Clone() const
{
    return new Physics(*this);
}

void Physics::Init()
{
    const GameObject* owner = GetOwner();
    transform = owner != nullptr ? owner->GetComponent<Transform>() : nullptr;
}

void Physics::Update(float dt)
{
    // Velocity goes first, so the move below uses the new value: from rest, acceleration 10 and dt
    // 0.1 give velocity 1 and a move of 0.1.
    velocity += acceleration * dt;
    if (transform == nullptr)
        return;
    transform->SetTranslation(transform->translation + velocity * dt);
    // A still object leaves the rotation alone, so its children are not touched.
    const float turned = transform->rotation + angularSpeed * dt;
    if (turned != transform->rotation)
        transform->SetRotation(turned);
}

void Physics::DebugDraw()
{
    if (transform == nullptr)
        return;
    const glm::vec3 from(transform->translation, 0.0f);
    const glm::vec3 to(transform->translation + velocity * 0.25f, 0.0f);
    Renderer::DrawLine(from, to, 5.0f, glm::vec4(1.0f), Renderer::BIND_ALL);
}

} // namespace Halvern
