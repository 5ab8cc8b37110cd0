#pragma once

#include "Component.h"

#include <glm/vec2.hpp>
#include <string>

namespace Halvern
{

class CircleCollider;
class RectCollider;
class Transform;

// A simple world-space shape for overlap and point tests. Only the object's
// translation moves it, copied at every Update; rotation and scale are ignored.
class Collider : public Component
{
public:
    Collider(const std::string& name, const glm::vec2& position);
    Collider(const Collider& other);
    ~Collider() override;

    // Finds the object's Transform.
    void Init() override;
    // Follows the Transform's translation; without one the position stays as built.
    void Update(float dt) override;

    virtual bool CollidesWithCircle(const CircleCollider& circle) const = 0;
    virtual bool CollidesWithRect(const RectCollider& rect) const = 0;
    // Strict: a point on the boundary is outside.
    virtual bool ContainsPoint(glm::vec2 point) const = 0;

    // The shape's reference point in world units.
    glm::vec2 position;
    // The owner's Transform, not owned.
    Transform* transform = nullptr;
};

} // namespace Halvern
