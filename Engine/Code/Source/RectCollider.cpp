/*
 * Tests an axis-aligned rectangle against circles, other rectangles and points, and draws its
 * outline for debugging. The position may be the centre or a corner, depending on the anchor, so
 * the tests and the drawing go through Center() first.
 */
#include "RectCollider.h"

#include "CircleCollider.h"
#include "Renderer.h"

#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace Halvern
{

RectCollider::RectCollider(const glm::vec2& position, const glm::vec2& size)
    : Collider("RectCollider", position), size(size)
{}

RectCollider::RectCollider(const RectCollider& other) : Collider(other), size(other.size), anchor(other.anchor) {}

RectCollider::~RectCollider() = default;

Component* RectCollider::Clone() const
{
    return new RectCollider(*this);
}

void RectCollider::DebugDraw()
{
    const glm::vec2 center = Center();
    const glm::mat4 world =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(center, -500.0f)), glm::vec3(size, 0.0f));
    Renderer::ResetFrameUniforms();
    // z -500 puts the outline in front of everything, but far outside the
    // views' depth range: clamp the depth instead of clipping the outline away.
    if (Renderer::glLoaded)
        glEnable(GL_DEPTH_CLAMP);
    // Only FILL draws can be queued, so this outline is drawn at once, while the depth clamp is
    // still on.
    Renderer::DrawMesh(Renderer::quadMesh, Renderer::OUTLINE, world, nullptr, nullptr, glm::vec4(1.0f),
                       Renderer::BIND_SHADER | Renderer::BIND_TEXTURE);
    if (Renderer::glLoaded)
        glDisable(GL_DEPTH_CLAMP);
    HV_CHECK_GL();
}

glm::vec2 RectCollider::Center() const
{
    const glm::vec2 half = size * 0.5f;
    // Anchors 1 to 4 name the corner that position marks, starting at the smallest x and y and
    // going on to the largest x. Position (10, 10), size (4, 2) and anchor 2 give the centre (8,
    // 11).
    switch (anchor)
    {
    case 1: return {position.x + half.x, position.y + half.y};
    case 2: return {position.x - half.x, position.y + half.y};
    case 3: return {position.x - half.x, position.y - half.y};
    case 4: return {position.x + half.x, position.y - half.y};
    default: return position;
    }
}

bool RectCollider::CollidesWithCircle(const CircleCollider& circle) const
{
    const glm::vec2 center = Center();
    const glm::vec2 half = size * 0.5f;
    // The rectangle's nearest point to the circle's centre, or that centre itself when it lies
    // inside, which makes the distance 0. Touching counts as a hit.
    const glm::vec2 closest = glm::clamp(circle.position, center - half, center + half);
    return glm::distance(circle.position, closest) <= circle.radius;
}

bool RectCollider::CollidesWithRect(const RectCollider& rect) const
{
    const glm::vec2 offset = glm::abs(Center() - rect.Center());
    const glm::vec2 reach = (size + rect.size) * 0.5f;
    // Strict, unlike the circle test: rectangles 4 and 2 wide have a reach of 3, and centres
    // exactly 3 apart in x do not collide.
    return offset.x < reach.x && offset.y < reach.y;
}

bool RectCollider::ContainsPoint(glm::vec2 point) const
{
    return Contains(Center(), size, point);
}

bool RectCollider::Contains(glm::vec2 center, glm::vec2 size, glm::vec2 point)
{
    const glm::vec2 half = size * 0.5f;
    // A point on the edge is outside, so a rectangle of zero width or height contains nothing.
    return center.x - half.x < point.x && point.x < center.x + half.x && center.y - half.y < point.y &&
           point.y < center.y + half.y;
}

} // namespace Halvern
