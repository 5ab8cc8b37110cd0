#pragma once

#include "Component.h"

namespace Halvern
{

class MouseButtonEvent;

// An offered card of the tutorial draft: a left click on it is sent to its space as
// "CardSelected". Made only by the draft manager.
class SelectableCard : public Component
{
public:
    SelectableCard();
    ~SelectableCard() override;

    // Needs a Reactive on its object, which routes the clicks to it.
    void Init() override;
    Component* Clone() const override;

    void OnMouseButtonReleased(const MouseButtonEvent* event);
};

} // namespace Halvern
