/*
 * Builds the window and the list of systems, runs the frame loop and takes everything down again.
 * Init must come before Run, which loads and initialises the systems, repeats RunFrame while
 * running is set and ends in TearDown. The order of the systems list is the order of loading,
 * updating and drawing, and its reverse is the order of shutting down. The window stands outside
 * that list and is called separately at each stage.
 */
#include "Engine.h"

#include "Archetypes.h"
#include "AudioSystem.h"
#include "ComponentFactory.h"
#include "EventSystem.h"
#include "InputManager.h"
#include "LaunchSettings.h"
#include "Logger.h"
#include "Renderer.h"
#include "ResourceManager.h"
#include "SpaceManager.h"
#include "SteamApi.h"
#include "SteamManager.h"
#include "TimeSystem.h"
#include "Transitioner.h"
#include "UILerpManager.h"
#include "Window.h"
#include "WindowStateManager.h"

#include "Dialog.h"
#include "spine/spine.h"

#include <GLFW/glfw3.h>

namespace Halvern
{

namespace
{
constexpr int kKeyF11 = 300;
constexpr int kKeyLeftShift = 340;
constexpr int kKeyM = 77;
} // namespace

// A signal handler may portably write little more than a flag of this type. RunFrame polls it, so
// the real shutdown happens in ordinary code.
volatile std::sig_atomic_t Engine::closeSignalled = 0;

Engine* Engine::GetInstance()
{
    static Engine instance;
    return &instance;
}

void Engine::Init()
{
    // Made first, so its warning hook hears what starting Steam reports.
    SteamManager* steam = SteamManager::GetInstance();
    SteamAPI_Init(); // without a Steam client the game runs on
    systems.push_back(steam);

    window = new Window("Quennary");

    systems.push_back(Logger::GetInstance());
    systems.push_back(LaunchSettings::GetInstance());
    systems.push_back(ComponentFactory::GetInstance());
    systems.push_back(TimeSystem::GetInstance());
    systems.push_back(ResourceManager::GetInstance());
    systems.push_back(EventSystem::GetInstance());
    systems.push_back(SpaceManager::GetInstance());
    systems.push_back(InputManager::GetInstance());
    systems.push_back(AudioSystem::GetInstance());
    systems.push_back(Archetypes::GetInstance());
    systems.push_back(WindowStateManager::GetInstance());
    systems.push_back(Transitioner::GetInstance());
    systems.push_back(UILerpManager::GetInstance());

    window->SetDecorated(true);
    window->vsync = true;
    // Only lowers the flag: the current frame runs to its end before Run leaves the loop.
    window->closeCallback = [](Window*) { Engine::GetInstance()->running = false; };
    window->resizeCallback = [](Window*) {};

    // The window is loaded and initialised here, ahead of the systems, which wait for Run.
    window->Load();
    window->Init();
}

bool Engine::Run()
{
    try
    {
        // Every system is loaded before the first is initialised, so an Init can rely on the Load
        // of systems later in the list.
        for (HalvernObject* system : systems)
        {
            HV_LOG(Logger::DEBUG, "Loading ", system->GetName());
            system->Load();
        }
        for (HalvernObject* system : systems)
        {
            HV_LOG(Logger::DEBUG, "Initialising ", system->GetName());
            system->Init();
        }

        running = true;
        clock.Reset();
        while (running)
            RunFrame();

        TearDown();
    }
    catch (const std::exception& e)
    {
        // Reached from loading, a frame or the teardown alike. Run then returns false without
        // calling TearDown.
        ReportException(e);
        return false;
    }
    return true;
}

void Engine::RunFrame()
{
    TimeSystem* time = TimeSystem::GetInstance();
    // Time goes first because the frame's dt is read from it. The update loop below skips it so
    // that it does not advance twice in one frame.
    time->Update(0.0f);
    const float dt = time->FrameTime();

    // The systems get at most one fixed step per frame, in frames where one is due. The window
    // gets its call in each frame.
    const bool fixedStepDue = clock.AddFixedTime(dt);
    window->FixedUpdate(FrameClock::kFixedStep);
    if (fixedStepDue)
        for (HalvernObject* system : systems)
            system->FixedUpdate(FrameClock::kFixedStep);

    window->Update(dt);
    for (HalvernObject* system : systems)
        if (system != time)
            system->Update(dt);

    HandleEngineKeys();

    // While iconified the game keeps updating but neither draws nor swaps, and such frames are not
    // counted in frameCount.
    if (!window->iconified)
    {
        window->Draw();
        for (HalvernObject* system : systems)
            system->Draw();
        if (debug)
        {
            window->DebugDraw();
            for (HalvernObject* system : systems)
                system->DebugDraw();
        }
        ++frameCount;
        HV_CHECK_GL();
        if (window->handle)
        {
            glfwSwapBuffers(window->handle);
            // Set again after each swap, so a change of vsync takes effect without a restart.
            glfwSwapInterval(window->vsync ? 1 : 0);
        }
    }

    if (clock.AddReportTime(dt))
    {
        if (debug)
            window->SetTitle("Quennary - " + std::to_string(frameCount) + " FPS");
        // Reset whether or not the title was written, so that each report counts only its own
        // period.
        frameCount = 0;
    }
    HV_CHECK_GL();
    // Read at the end, so a signal during the frame lets it finish and Run goes on to TearDown.
    if (closeSignalled)
        running = false;
}

void Engine::HandleEngineKeys()
{
    InputManager::GetInstance();
    const KeyState* keys = InputManager::keyStates;
    // framesHeld is compared with 1, not tested for being held, so holding the key down toggles
    // the border once instead of in every frame.
    if (keys[kKeyF11].framesHeld == 1)
        window->SetDecorated(!window->decorated);
    if (keys[kKeyLeftShift].down && keys[kKeyM].framesHeld == 1)
        MuteMusic();
}

// Goes through the event that AudioSystem::SetBusVolume listens to, so the bus path must be among
// the loaded ones. It sets the volume to 0 on each press and does not toggle it back.
void Engine::MuteMusic()
{
    EventSystem::Send(AudioSystem::GetInstance(), new ChangeVolumeEvent("bus:/Master Bus/Music", 0.0f));
}

// Works in two reverse passes: all systems shut down before the first is unloaded, so a Shutdown
// can still use what another has loaded. In both passes the window follows the systems.
void Engine::TearDown()
{
    HV_CHECK_GL();
    for (auto it = systems.rbegin(); it != systems.rend(); ++it)
    {
        HV_LOG(Logger::DEBUG, "Shutting down ", (*it)->GetName());
        (*it)->Shutdown();
        HV_CHECK_GL();
    }
    HV_LOG(Logger::DEBUG, "Shutting down ", window->GetName());
    window->Shutdown();
    for (auto it = systems.rbegin(); it != systems.rend(); ++it)
    {
        HV_LOG(Logger::DEBUG, "Unloading ", (*it)->GetName());
        (*it)->Unload();
        HV_CHECK_GL();
    }
    HV_LOG(Logger::DEBUG, "Unloading ", window->GetName());
    window->Unload();
    SteamAPI_Shutdown();
    // The engine created the window with new and deletes it. The systems are singletons, so their
    // list is just emptied.
    delete window;
    window = nullptr;
    systems.clear();
    // Comes after the shutdowns because AudioSystem leaves its handlers connected.
    EventSystem::DeleteAllHandlers();
    // Last: the runtime's shared empty animation.
    spAnimationState_disposeStatics();
    Logger::GetInstance()->Flush();
}

// The window is checked separately because it is not in the list. The result is null for an
// unknown name, and also before Init or after TearDown.
HalvernObject* Engine::FindSystem(const std::string& name) const
{
    if (window && window->GetName() == name)
        return window;
    for (HalvernObject* system : systems)
        if (system->GetName() == name)
            return system;
    return nullptr;
}

void Engine::ReportException(const std::exception& e)
{
    HV_LOG(Logger::ERROR, "Something throw an exception and it wasn't handled, crashing the engine.");
    const std::string text =
        std::string("An error ocurred in the engine!\nPlease check the info log for more details:\n\n") + e.what();
    HV_LOG(Logger::ERROR, text);
    // Flushed before the message box opens, so the log it refers to is complete while the user
    // reads it.
    Logger::GetInstance()->Flush();
    Dialog::ShowMessage("An error occurred within Halvern", text, Dialog::kWarningOk);
}

} // namespace Halvern
