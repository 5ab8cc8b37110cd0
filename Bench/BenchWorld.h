#pragma once

// The engine's window at 1920 x 1080 with the component factory, the space
// manager and a main space, as the frame benchmarks use them. Needs a display
// (Xvfb); run from the repository root.

#include "ComponentFactory.h"
#include "Engine.h"
#include "Logger.h"
#include "ResourceManager.h"
#include "Space.h"
#include "SpaceManager.h"
#include "Window.h"

#include <GLFW/glfw3.h>
#include <string>

namespace Halvern::Bench
{

struct BenchWorld
{
    explicit BenchWorld(const std::string& gameState = "")
    {
        // Set-up talks at info level; only problems reach the console.
        Logger::GetInstance()->consoleLevel = Logger::WARNING;
        Engine::GetInstance()->window = &window;
        window.decorated = true;
        window.width = 1920;
        window.height = 1080;
        window.Init();
        glfwSwapInterval(0);
        ComponentFactory::GetInstance()->Load();
        space = manager->CreateSpace(SpaceRequest{"MainSpace", gameState, nullptr, SpacePlacement::Front});
        manager->Update(0.0f); // the first state
    }
    ~BenchWorld()
    {
        manager->Shutdown();
        ResourceManager::GetInstance()->Shutdown();
        window.Shutdown();
        Engine::GetInstance()->window = nullptr;
    }

    // One frame as the engine runs it, time standing still: update, the
    // spaces' draw and composite, the swap.
    void Frame()
    {
        manager->Update(0.0f);
        manager->Draw();
        glfwSwapBuffers(window.handle);
    }

    Window window{"Quennary"};
    SpaceManager* manager = SpaceManager::GetInstance();
    Space* space = nullptr;
};

} // namespace Halvern::Bench
