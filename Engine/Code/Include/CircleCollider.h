#pragma once

#include "Collider.h"

namespace Halvern
{

// A circle around its position.
class CircleCollider : public Collider
{
public:
    CircleCollider(const glm::vec2& position, float radius);
    CircleCollider(const CircleCollider& other);
    ~CircleCollider() override;

    Component* Clone() const override;

    // Touching circles do not overlap.
    bool CollidesWithCircle(const CircleCollider& circle) const override;
    // The rectangle decides: a circle touching its edge overlaps.
    bool CollidesWithRect(const RectCollider& rect) const override;
    bool ContainsPoint(glm::vec2 point) const override;

    float radius;
};

} // namespace Halvern
