#pragma once

#include "HalvernObject.h"

#include <functional>

namespace Halvern
{

class GameObject;
class MouseButtonEvent;
class MouseCursorEvent;

// The press rules shared by the game's buttons. A click is a left press on the
// object and then a left release on it; a left release while the cursor is off
// the object cancels a pending press. The press stays recorded after a click, so
// a release on the object after a press made elsewhere and dragged back on
// clicks as well.
class ButtonPress : public HalvernObject
{
public:
    ButtonPress();

    // Hears the object's buttons and cursor, as its space routes them to it; the
    // action runs on every click.
    void Connect(GameObject* object, std::function<void()> action);
    // The cancelling release, read from the key table; run from the button's Update.
    void Update(float dt) override;

    void OnMouseButtonPressed(const MouseButtonEvent* event);
    void OnMouseButtonReleased(const MouseButtonEvent* event);
    void OnMouseEnter(const MouseCursorEvent* event);
    void OnMouseExit(const MouseCursorEvent* event);

    bool pressed = false;
    bool hovered = false;

private:
    std::function<void()> onClick;
};

} // namespace Halvern
