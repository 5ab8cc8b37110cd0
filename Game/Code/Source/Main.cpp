#include "Engine.h"
#include "GameState.h"
#include "LaunchSettings.h"
#include "Logger.h"
#include "MemorySettings.h"
#include "RegisterGameComponents.h"
#include "Space.h"
#include "SpaceManager.h"
#include "SplashScreen.h"
#include "Window.h"

#include <csignal>
#include <cstdlib>
#include <exception>

using namespace Halvern;

namespace
{
// Ctrl+C or a polite kill closes the game like its window's close button.
void RequestClose(int)
{
    Engine::closeSignalled = 1;
}
} // namespace

int main()
{
    UseGameHeapSettings();
    std::signal(SIGINT, RequestClose);
    std::signal(SIGTERM, RequestClose);

    // A developer may lower the console threshold, e.g. to 0 to see every stage.
    if (const char* level = std::getenv("QUENNARY_CONSOLE_LEVEL"))
        Logger::GetInstance()->consoleLevel = std::atoi(level);

    try
    {
        Engine* engine = Engine::GetInstance();
        engine->Init();
        // The first state's pictures decode while the space and the systems start.
        GameState::DecodePicturesAhead(LaunchSettings::GetInstance()->initGameState);
        engine->window->monitorIndex = 0;
        engine->window->SetDecorated(false);
        RegisterGameComponents();

        const std::string& firstGameState = LaunchSettings::GetInstance()->initGameState;
        HV_LOG(Logger::DEBUG, "First game state: \"", firstGameState, "\"");
        SpaceManager* spaces = SpaceManager::GetInstance();
        spaces->CreateSpace(SpaceRequest{"MainSpace", firstGameState, nullptr, SpacePlacement::Front});
        // The splash runs first, reading its objects from that file at the space's first update.
        Space* mainSpace = spaces->FindSpace("MainSpace");
        mainSpace->gameStateManager.SetNextGameState(new SplashScreen(), firstGameState);

        const bool clean = engine->Run();
        Logger::GetInstance()->Flush();
        return clean ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    catch (const std::exception& e)
    {
        Engine::ReportException(e);
        return EXIT_FAILURE;
    }
}
