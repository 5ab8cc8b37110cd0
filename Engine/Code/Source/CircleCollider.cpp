/*
 * Tests a circle against circles, rectangles and points, and draws its outline for debugging. The
 * centre is the position inherited from Collider, whose Update keeps it on the owner's Transform,
 * while the radius is independent of the Transform's scale.
 */
#include "CircleCollider.h"

#include "RectCollider.h"
#include "Renderer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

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

void CircleCollider::DebugDraw()
{
    // The factor 2 turns the radius into a diameter for a mesh one unit across: radius 3 gives
    // scale 6. Scaling applies before the translation, so the centre is not scaled.
    const glm::mat4 world = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(position, 0.0f)),
                                       glm::vec3(2.0f * radius, 2.0f * radius, 0.0f));
    Renderer::ResetFrameUniforms();
    Renderer::DrawMesh(Renderer::circleMesh, Renderer::OUTLINE, world, nullptr, nullptr, glm::vec4(1.0f),
                       Renderer::BIND_ALL);
}

bool CircleCollider::CollidesWithCircle(const CircleCollider& circle) const
{
    // Strictly less, so circles that just touch do not collide: radii 2 and 3 with centres 5 apart
    // give false.
    return glm::distance(position, circle.position) < radius + circle.radius;
}

// The rectangle does the test, so its version must not call back here.
bool CircleCollider::CollidesWithRect(const RectCollider& rect) const
{
    return rect.CollidesWithCircle(*this);
}

bool CircleCollider::ContainsPoint(glm::vec2 point) const
{
    return glm::distance(position, point) < radius;
}

} // namespace Halvern
