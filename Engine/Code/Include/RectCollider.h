#pragma once

#include "Collider.h"

namespace Halvern
{

// An axis-aligned rectangle. The anchor says which point the position names:
// 1 to 4 a corner (smallest x and y, then counter-clockwise), anything else the centre.
class RectCollider : public Collider
{
public:
    RectCollider(const glm::vec2& position, const glm::vec2& size);
    RectCollider(const RectCollider& other);
    ~RectCollider() override;

    Component* Clone() const override;
    // The rectangle's white outline, in front of everything drawn before it.
    void DebugDraw() override;

    // Closest point of the rectangle to the circle's centre, boundary inside.
    bool CollidesWithCircle(const CircleCollider& circle) const override;
    // Rectangles sharing an edge do not overlap.
    bool CollidesWithRect(const RectCollider& rect) const override;
    bool ContainsPoint(glm::vec2 point) const override;

    glm::vec2 Center() const;
    // Whether the point lies strictly inside the rectangle of that centre and size.
    static bool Contains(glm::vec2 center, glm::vec2 size, glm::vec2 point);

    // Width and height.
    glm::vec2 size;
    int anchor = 0;
};

} // namespace Halvern
