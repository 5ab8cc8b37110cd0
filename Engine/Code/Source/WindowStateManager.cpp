#include "WindowStateManager.h"

namespace Halvern
{

WindowStateManager* WindowStateManager::GetInstance()
{
    static WindowStateManager instance;
    return &instance;
}

WindowStateManager::WindowStateManager() : HalvernObject("WindowStateManager") {}

} // namespace Halvern
