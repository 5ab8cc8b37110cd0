#pragma once

#include "HalvernObject.h"

namespace Halvern
{

class Window;

// Turns the window's focus, iconify and resize changes into "WindowFocused", "WindowUnfocused",
// "WindowIconified" and "WindowResized" at the SpaceManager, and silences every audio bus while
// the window is in the background.
class WindowStateManager : public HalvernObject
{
public:
    static WindowStateManager* GetInstance();

    // Fills the engine window's resize, focus and iconify slots.
    void Init() override;

    static void OnResized(Window* window);
    static void OnFocusChanged(Window* window, bool focused);
    static void OnIconifyChanged(Window* window, bool iconified);

private:
    WindowStateManager();
};

} // namespace Halvern
