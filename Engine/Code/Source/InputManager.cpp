#include "InputManager.h"

namespace Halvern
{

KeyState InputManager::keyStates[InputManager::kKeyCount];
double InputManager::cursorX = 0.0;
double InputManager::cursorY = 0.0;

InputManager* InputManager::GetInstance()
{
    static InputManager instance;
    return &instance;
}

InputManager::InputManager() : HalvernObject("InputManager") {}

} // namespace Halvern
