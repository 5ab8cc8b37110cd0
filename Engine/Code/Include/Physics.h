#pragma once

#include "Component.h"

#include <glm/vec2.hpp>

namespace Halvern
{

class Transform;

// Moves its object every frame by a velocity that an acceleration changes,
// and turns it at an angular speed. Without a Transform nothing moves.
class Physics : public Component
{
public:
    Physics();
    // Copies the three values; the copy finds its own Transform at Init.
    Physics(const Physics& other);
    ~Physics() override;

    void Init() override;
    // Velocity first, then the position with the new velocity, then the rotation.
    void Update(float dt) override;
    Component* Clone() const override;

    // World units per second.
    glm::vec2 velocity{0.0f, 0.0f};
    // World units per second squared.
    glm::vec2 acceleration{0.0f, 0.0f};
    // Radians per second.
    float angularSpeed = 0.0f;

private:
    void RegisterFields();

    Transform* transform = nullptr;
};

} // namespace Halvern
