#include "SteamApi.h"

bool SteamAPI_Init()
{
    return false;
}

void SteamAPI_Shutdown() {}
