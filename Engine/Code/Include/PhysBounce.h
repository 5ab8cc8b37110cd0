#pragma once

#include "Component.h"

namespace Halvern
{

class Physics;
class Transform;

// Keeps an object with Physics inside a fixed box by reflecting it off the
// side walls and the floor; there is no ceiling.
class PhysBounce : public Component
{
public:
    PhysBounce();
    // A copy finds its own components at Init.
    PhysBounce(const PhysBounce& other);
    ~PhysBounce() override;

    void Init() override;
    // Frame time plays no part: the walls only look at where the object is.
    void Update(float dt) override;
    Component* Clone() const override;

    // The box: side walls at x = ±2, the floor at y = -1.125; the object's
    // centre is kept half its size inside them.
    static constexpr float kSideWall = 2.0f;
    static constexpr float kFloor = -1.125f;

private:
    Transform* transform = nullptr;
    Physics* physics = nullptr;
};

} // namespace Halvern
