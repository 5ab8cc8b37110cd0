#pragma once

#include "HalvernObject.h"

namespace Halvern
{

class Window;

// One entry of the key table; a key counts as triggered while framesHeld is 1.
struct KeyState
{
    bool pressed = false;  // cleared by the first repeat and by the release
    bool released = false; // kept until the second update after the release
    bool down = false;
    bool up = true;
    int framesHeld = 0;       // updates that found the key held; 0 at every press
    bool releaseSeen = false; // one update has passed since released was set
    bool tapped = false;      // pressed and released since the last update: held for the next one
};

// Turns the window's input callbacks into the key table and into the events
// "KeyTriggered", "KeyReleased", "MouseButtonPressed", "MouseButtonReleased" and
// "MouseScrollChanged", all sent to the InputManager itself.
class InputManager : public HalvernObject
{
public:
    static constexpr int kKeyCount = 348;

    static InputManager* GetInstance();

    // Fills the engine window's input callback slots.
    void Init() override;
    // Ages the released flags and counts held frames.
    void Update(float dt) override;

    static void OnKey(Window* window, int key, int scancode, int action, int mods);
    static void OnMouseButton(Window* window, int button, int action, int mods);
    static void OnCursorPosition(Window* window, double x, double y);
    static void OnScroll(Window* window, double xOffset, double yOffset);

    // Indexed by GLFW key code; mouse buttons use entries 0 to 7. The Menu key (348)
    // has no entry.
    static KeyState keyStates[kKeyCount];
    // The last cursor position in window coordinates (origin top-left).
    static double cursorX;
    static double cursorY;

private:
    InputManager();
};

} // namespace Halvern
