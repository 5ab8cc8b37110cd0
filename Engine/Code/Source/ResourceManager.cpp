#include "ResourceManager.h"

namespace Halvern
{

ResourceManager* ResourceManager::GetInstance()
{
    static ResourceManager instance;
    return &instance;
}

ResourceManager::ResourceManager() : HalvernObject("ResourceManager") {}

} // namespace Halvern
