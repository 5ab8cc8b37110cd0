#pragma once

#include "HalvernObject.h"

namespace Halvern
{

// One entry of the key table; a key counts as triggered while framesHeld is 1.
struct KeyState
{
    bool pressed = false;
    bool released = false;
    bool down = false;
    bool up = true;
    int framesHeld = 0;
    bool releaseSeen = false;
};

// Turns the window's input callbacks into the key table and input events.
class InputManager : public HalvernObject
{
public:
    static constexpr int kKeyCount = 348;

    static InputManager* GetInstance();

    // Indexed by GLFW key code; mouse buttons use entries 0 to 7.
    static KeyState keyStates[kKeyCount];
    // The last cursor position in window coordinates (origin top-left).
    static double cursorX;
    static double cursorY;

private:
    InputManager();
};

} // namespace Halvern
