#include "SteamManager.h"

namespace Halvern
{

SteamManager* SteamManager::GetInstance()
{
    static SteamManager instance;
    return &instance;
}

SteamManager::SteamManager() : HalvernObject("SteamManager") {}

} // namespace Halvern
