#pragma once

#include "Component.h"

#include <glm/vec2.hpp>
#include <string>

namespace Halvern
{

class NamedEvent;
class Transform;

// Slides its object at constant speed to "targetPosition" over "moveTime"
// seconds when "moveEvent" reaches the object or its space.
class MoveOnEvent : public Component
{
public:
    MoveOnEvent();
    // The three fields; the copy is not moving and has no transform yet.
    MoveOnEvent(const MoveOnEvent& other);
    ~MoveOnEvent() override;

    // Needs the object's Transform (throws without one).
    void Init() override;
    void Update(float dt) override;
    Component* Clone() const override;

    // Starts the move from where the object is now, again when already moving.
    void OnMoveEvent(const NamedEvent* event);

    glm::vec2 targetPosition{0.0f, 0.0f};
    float moveTime = 1.0f;
    std::string moveEvent;

    bool moving = false;
    Transform* transform = nullptr;
    glm::vec2 start{0.0f, 0.0f};
    // World units per second.
    glm::vec2 velocity{0.0f, 0.0f};
    float distance = 0.0f;

private:
    void RegisterFields();
};

} // namespace Halvern
