/*
 * Turns an object's mouse events into clicks. The handlers keep the press and hover state, and a
 * left release over a recorded press runs the stored action. Update watches the key table for
 * releases that happen while the cursor is elsewhere.
 */
#include "ButtonPress.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "InputManager.h"

namespace Halvern
{

ButtonPress::ButtonPress() : HalvernObject("ButtonPress") {}

void ButtonPress::Connect(GameObject* object, std::function<void()> action)
{
    onClick = std::move(action);
    EventSystem::Connect(object, this, "MouseButtonPressed", &ButtonPress::OnMouseButtonPressed);
    EventSystem::Connect(object, this, "MouseButtonReleased", &ButtonPress::OnMouseButtonReleased);
    EventSystem::Connect(object, this, "MouseEnter", &ButtonPress::OnMouseEnter);
    EventSystem::Connect(object, this, "MouseExit", &ButtonPress::OnMouseExit);
}

void ButtonPress::Update(float)
{
    // While the cursor is on the object this leaves the press alone, so polling the release cannot
    // wipe it before OnMouseButtonReleased has tested it.
    if (!hovered && InputManager::keyStates[0].released)
        pressed = false;
}

void ButtonPress::OnMouseButtonPressed(const MouseButtonEvent* event)
{
    if (event->button == 0)
        pressed = true;
}

void ButtonPress::OnMouseButtonReleased(const MouseButtonEvent* event)
{
    if (pressed && event->button == 0 && onClick)
        onClick();
}

void ButtonPress::OnMouseEnter(const MouseCursorEvent*)
{
    hovered = true;
}

void ButtonPress::OnMouseExit(const MouseCursorEvent*)
{
    hovered = false;
}

} // namespace Halvern
