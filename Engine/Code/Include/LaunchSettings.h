#pragma once

#include "SerializableObject.h"

#include <string>

namespace Halvern
{

// The settings the game starts with, read from "Assets\Launch.settings" on first use.
class LaunchSettings : public SerializableObject
{
public:
    // Throws when the file cannot be read; a later call tries again.
    static LaunchSettings* GetInstance();

    // The game-state file the main space starts from (no folder, no extension).
    std::string initGameState;

private:
    LaunchSettings();
};

} // namespace Halvern
