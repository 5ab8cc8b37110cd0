#include "SpaceManager.h"

namespace Halvern
{

SpaceManager* SpaceManager::GetInstance()
{
    static SpaceManager instance;
    return &instance;
}

SpaceManager::SpaceManager() : HalvernObject("SpaceManager") {}

} // namespace Halvern
