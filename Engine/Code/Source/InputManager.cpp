/*
 * Turns GLFW key, mouse and scroll callbacks into a table of key states and into events. The
 * callbacks record a change as it arrives, and Update then ages the table once per frame by
 * counting held frames and expiring releases. Keys and mouse buttons share the table: GLFW numbers
 * buttons from 0 to 7 and its keys from 32, so they do not collide.
 */
#include "InputManager.h"

#include "Engine.h"
#include "EventSystem.h"
#include "Window.h"

#include <GLFW/glfw3.h>

namespace Halvern
{

KeyState InputManager::keyStates[InputManager::kKeyCount];
double InputManager::cursorX = 0.0;
double InputManager::cursorY = 0.0;

namespace
{
bool InTable(int code)
{
    return code >= 0 && code < InputManager::kKeyCount;
}

void SetDown(KeyState& state)
{
    state.tapped = false;
    state.pressed = true;
    state.released = false;
    state.down = true;
    state.up = false;
}

void SetUp(KeyState& state)
{
    // No update has counted this press yet.
    state.tapped = state.down && state.framesHeld == 0;
    state.pressed = false;
    state.released = true;
    state.down = false;
    state.up = true;
    state.framesHeld = 0;
}

// The position last reported by the cursor callback, or (0, 0) before the first report.
glm::vec2 CursorPosition()
{
    return glm::vec2(static_cast<float>(InputManager::cursorX), static_cast<float>(InputManager::cursorY));
}
}

InputManager* InputManager::GetInstance()
{
    static InputManager instance;
    return &instance;
}

InputManager::InputManager() : HalvernObject("InputManager") {}

void InputManager::Init()
{
    // Without a window no callbacks are installed and the table stays idle.
    Window* window = Engine::GetInstance()->window;
    if (!window)
        return;
    window->keyCallback = OnKey;
    window->mouseButtonCallback = OnMouseButton;
    window->cursorPositionCallback = OnCursorPosition;
    window->scrollCallback = OnScroll;
}

void InputManager::Update(float)
{
    for (KeyState& state : keyStates)
    {
        // While releaseSeen is false, the first update only marks the release and the next one
        // clears it, so code running between them can still see it.
        if (state.released)
        {
            if (state.releaseSeen)
                state.released = state.releaseSeen = false;
            else
                state.releaseSeen = true;
        }
        // A press sets the count to 0, so the first update after it gives 1 and the next gives 2.
        if (state.down)
            ++state.framesHeld;
        else if (state.tapped)
        {
            // Triggered for this one frame, as a held key is.
            state.tapped = false;
            state.framesHeld = 1;
        }
        else
            state.framesHeld = 0;
    }
}

void InputManager::OnKey(Window*, int key, int, int action, int)
{
    // -1 is a key GLFW cannot name.
    if (!InTable(key))
        return;
    KeyState& state = keyStates[key];
    switch (action)
    {
    case GLFW_PRESS:
        // The state changes before the event is sent, so a handler called from Send reads the new
        // state.
        SetDown(state);
        state.framesHeld = 0;
        EventSystem::Send(GetInstance(), new KeyboardButtonEvent("KeyTriggered", key));
        break;
    // A repeat ends only the pressed mark. The key stays down, its count goes on and no event is
    // sent.
    case GLFW_REPEAT: state.pressed = false; break;
    case GLFW_RELEASE:
        SetUp(state);
        EventSystem::Send(GetInstance(), new KeyboardButtonEvent("KeyReleased", key));
        break;
    default: break;
    }
}

void InputManager::OnMouseButton(Window*, int button, int action, int)
{
    if (!InTable(button))
        return;
    KeyState& state = keyStates[button];
    switch (action)
    {
    case GLFW_PRESS:
        // framesHeld is already 0: every release zeroes it.
        SetDown(state);
        EventSystem::Send(GetInstance(), new MouseButtonEvent("MouseButtonPressed", CursorPosition(), button));
        break;
    case GLFW_RELEASE:
        SetUp(state);
        EventSystem::Send(GetInstance(), new MouseButtonEvent("MouseButtonReleased", CursorPosition(), button));
        break;
    default: break;
    }
}

void InputManager::OnCursorPosition(Window*, double x, double y)
{
    cursorX = x;
    cursorY = y;
}

void InputManager::OnScroll(Window*, double, double yOffset)
{
    // Only vertical scrolling is reported; the horizontal offset is dropped.
    EventSystem::Send(GetInstance(), new MouseScrollEvent("MouseScrollChanged", yOffset));
}

}
