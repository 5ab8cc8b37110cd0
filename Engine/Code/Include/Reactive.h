#pragma once

#include "Component.h"

#include <cstdint>

namespace Halvern
{

// Makes an object take part in its space's mouse routing. The space reads and
// writes both fields; the component has no behaviour of its own.
class Reactive : public Component
{
public:
    Reactive();
    // Copies whether it blocks; a copy starts un-hovered.
    Reactive(const Reactive& other);
    ~Reactive() override;

    Component* Clone() const override;

    // Mouse events routed by the space stop after this object.
    bool blocksEvents = false;
    // 0 while the cursor is off the object, 1 while it is over it.
    std::uint8_t hoverState = 0;
};

} // namespace Halvern
