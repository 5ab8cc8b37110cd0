/*
 * Connects to the InputManager on construction and turns each event into a line of text in order
 * of arrival, so tests can compare whole sequences. Pressing and releasing share a handler, and
 * the event's own name tells them apart.
 */
#include "InputLog.h"

#include "EventSystem.h"
#include "InputManager.h"

#include <sstream>

namespace Halvern::Testing
{

InputLog::InputLog() : HalvernObject("InputLog")
{
    InputManager* input = InputManager::GetInstance();
    EventSystem::Connect<KeyboardButtonEvent>(input, this, "KeyTriggered", &InputLog::OnKey);
    EventSystem::Connect<KeyboardButtonEvent>(input, this, "KeyReleased", &InputLog::OnKey);
    EventSystem::Connect<MouseButtonEvent>(input, this, "MouseButtonPressed", &InputLog::OnButton);
    EventSystem::Connect<MouseButtonEvent>(input, this, "MouseButtonReleased", &InputLog::OnButton);
    EventSystem::Connect<MouseScrollEvent>(input, this, "MouseScrollChanged", &InputLog::OnScroll);
}

void InputLog::OnKey(const KeyboardButtonEvent* event)
{
    lines.push_back(event->name + " " + std::to_string(event->key));
}

void InputLog::OnButton(const MouseButtonEvent* event)
{
    std::ostringstream line;
    // A stream prints a floating-point 300 as "300", where std::to_string would give "300.000000".
    line << event->name << " " << event->button << " " << event->position.x << " " << event->position.y;
    lines.push_back(line.str());
}

void InputLog::OnScroll(const MouseScrollEvent* event)
{
    std::ostringstream line;
    line << event->name << " " << event->offset;
    lines.push_back(line.str());
}

}
