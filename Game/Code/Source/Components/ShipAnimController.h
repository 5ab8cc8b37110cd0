#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class NamedEvent;
class SkeletonAnim;

// Plays a ship's hit animation on its skeleton when the named event reaches the
// ship, then returns it to its idle loop.
class ShipAnimController : public Component
{
public:
    ShipAnimController();
    ShipAnimController(const ShipAnimController& other);
    ~ShipAnimController() override;

    // Needs a SkeletonAnim (throws without one); an "animatorEntry" out of range
    // becomes 0, the first.
    void Init() override;
    Component* Clone() const override;

    // Clears the skeleton's tracks, queues the hit once, then the idle loop.
    void OnHit(const NamedEvent* event);

    std::string idleAnimName;
    std::string hitAnimName;
    std::string hitEventName;
    int animatorEntry = 0;

    SkeletonAnim* animator = nullptr;

private:
    void RegisterFields();
};

} // namespace Halvern
