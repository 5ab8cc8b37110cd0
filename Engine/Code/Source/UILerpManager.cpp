#include "UILerpManager.h"

namespace Halvern
{

UILerpManager* UILerpManager::GetInstance()
{
    static UILerpManager instance;
    return &instance;
}

UILerpManager::UILerpManager() : HalvernObject("UILerpManager") {}

void UILerpManager::RemoveLerps(GameObject* object)
{
    // No interpolations are kept yet.
    (void)object;
}

} // namespace Halvern
