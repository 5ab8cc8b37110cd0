#pragma once

#include "Event.h"
#include "HalvernObject.h"

#include <string>
#include <vector>

namespace Halvern::Testing
{

// Hears every input event the InputManager sends, one line each:
// "KeyTriggered 65", "MouseButtonPressed 0 300 200", "MouseScrollChanged -1".
struct InputLog : HalvernObject
{
    InputLog();

    void OnKey(const KeyboardButtonEvent* event);
    void OnButton(const MouseButtonEvent* event);
    void OnScroll(const MouseScrollEvent* event);

    std::vector<std::string> lines;
};

}
