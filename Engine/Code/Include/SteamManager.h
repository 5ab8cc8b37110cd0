#pragma once

#include "HalvernObject.h"

namespace Halvern
{

// Reaches Steam's user stats and achievements.
class SteamManager : public HalvernObject
{
public:
    static SteamManager* GetInstance();

private:
    SteamManager();
};

} // namespace Halvern
