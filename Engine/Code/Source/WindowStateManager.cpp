/*
 * Passes the window's resize, focus and iconify changes on to the spaces as named events, and
 * silences the audio buses while the window is unfocused. Init hooks the callbacks, so it needs
 * the engine's window to exist; without one it does nothing.
 */
#include "WindowStateManager.h"

#include "AudioSystem.h"
#include "Engine.h"
#include "Event.h"
#include "EventSystem.h"
#include "SpaceManager.h"
#include "Window.h"

namespace Halvern
{

namespace
{
void SendToSpaces(const char* name)
{
    EventSystem::Send(SpaceManager::GetInstance(), new NamedEvent(name));
}
} // namespace

WindowStateManager* WindowStateManager::GetInstance()
{
    static WindowStateManager instance;
    return &instance;
}

WindowStateManager::WindowStateManager() : HalvernObject("WindowStateManager") {}

void WindowStateManager::Init()
{
    Window* window = Engine::GetInstance()->window;
    if (!window)
        return;
    window->resizeCallback = OnResized;
    window->focusCallback = OnFocusChanged;
    window->iconifyCallback = OnIconifyChanged;
}

void WindowStateManager::OnResized(Window*)
{
    SendToSpaces("WindowResized");
}

void WindowStateManager::OnFocusChanged(Window*, bool focused)
{
    SendToSpaces(focused ? "WindowFocused" : "WindowUnfocused");

    // FMOD's results are ignored here: a bus that cannot be read counts as silent.
    AudioSystem* audio = AudioSystem::GetInstance();
    if (!focused)
    {
        // Saves each bus by path and not by pointer, so the restore can look it up again and skip
        // one that is gone.
        for (auto& [path, bus] : audio->buses)
        {
            float volume = 0.0f;
            bus->getVolume(&volume);
            audio->savedBusVolumes.emplace_back(path, volume);
            bus->setVolume(0.0f);
        }
        return;
    }
    // Restores from the back, so the oldest saved volume wins. If focus is lost twice in a row, a
    // bus at 0.8 is saved as 0.8 and then 0; going backwards sets 0 first and 0.8 last.
    while (!audio->savedBusVolumes.empty())
    {
        const auto& [path, volume] = audio->savedBusVolumes.back();
        auto found = audio->buses.find(path);
        if (found != audio->buses.end())
            found->second->setVolume(volume);
        audio->savedBusVolumes.pop_back();
    }
}

void WindowStateManager::OnIconifyChanged(Window*, bool iconified)
{
    if (iconified)
        SendToSpaces("WindowIconified");
}

} // namespace Halvern
