#include "UILerpManager.h"

namespace Halvern
{

UILerpManager* UILerpManager::GetInstance()
{
    static UILerpManager instance;
    return &instance;
}

UILerpManager::UILerpManager() : HalvernObject("UILerpManager") {}

} // namespace Halvern
