#include "CircleCollider.h"

#include "RectCollider.h"

#include <glm/geometric.hpp>

namespace Halvern
{

CircleCollider::CircleCollider(const glm::vec2& position, float radius)
    : Collider("CircleCollider", position), radius(radius)
{}

CircleCollider::CircleCollider(const CircleCollider& other) : Collider(other), radius(other.radius) {}

CircleCollider::~CircleCollider() = default;

Component* CircleCollider::Clone() const
{
    return new CircleCollider(*this);
}

bool CircleCollider::CollidesWithCircle(const CircleCollider& circle) const
{
    return glm::distance(position, circle.position) < radius + circle.radius;
}

bool CircleCollider::CollidesWithRect(const RectCollider& rect) const
{
    return rect.CollidesWithCircle(*this);
}

bool CircleCollider::ContainsPoint(glm::vec2 point) const
{
    return glm::distance(position, point) < radius;
}

} // namespace Halvern
