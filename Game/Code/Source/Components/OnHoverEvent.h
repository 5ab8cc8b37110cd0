#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class MouseCursorEvent;

// Sends its named event once each time the cursor comes onto its object: to the
// space's first live object called "ListenerName", else to the space.
class OnHoverEvent : public Component
{
public:
    OnHoverEvent();
    OnHoverEvent(const OnHoverEvent& other);
    ~OnHoverEvent() override;

    void Init() override;
    Component* Clone() const override;

    void OnMouseEnter(const MouseCursorEvent* event);
    void OnMouseExit(const MouseCursorEvent* event);

    std::string eventName;
    std::string listenerName;
    // Set from the entry's event until the cursor leaves.
    bool sent = false;
};

} // namespace Halvern
