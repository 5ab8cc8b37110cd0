#pragma once

#include "Component.h"

namespace Halvern
{

class CircleCollider;

// Every frame, tints red and destroys each other object of the space that has
// a CircleCollider and whose circle (its translation, half its x scale as
// radius) overlaps this object's own CircleCollider.
class CollisionColorChange : public Component
{
public:
    CollisionColorChange();
    // A copy finds its own circle at Init.
    CollisionColorChange(const CollisionColorChange& other);
    ~CollisionColorChange() override;

    void Init() override;
    void Update(float dt) override;
    Component* Clone() const override;

private:
    CircleCollider* ownCircle = nullptr;
};

} // namespace Halvern
