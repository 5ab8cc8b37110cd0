/*
 * Reads the launch settings once, when the single instance is first requested.
 */
#include "LaunchSettings.h"

#include "Logger.h"
#include "Parser.h"

namespace Halvern
{

LaunchSettings* LaunchSettings::GetInstance()
{
    static LaunchSettings instance;
    return &instance;
}

LaunchSettings::LaunchSettings() : SerializableObject("LaunchSettings")
{
    // The field must be registered before Read can fill it.
    AddField("initGameState", &initGameState);
    try
    {
        Parser parser("Assets\\Launch.settings");
        Parser::Read(this, parser.root, parser.path);
    }
    catch (const std::exception& e)
    {
        HV_LOG(Logger::ERROR, "Failed to find and load the game settings.");
        // A throwing constructor leaves the static unset, so the next GetInstance call tries
        // again.
        throw std::runtime_error(e.what());
    }
}

} // namespace Halvern
