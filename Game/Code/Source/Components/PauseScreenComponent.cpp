/*
 * Turns key, window and loading events into at most one open pause screen. Outside loading, Escape
 * pauses and opens the screen at once, while a lost focus only pauses and leaves the screen for
 * the return of focus. During loading both just record a pending request. The pauseOpen flag holds
 * off further requests until "PauseScreenClosed" arrives from PauseScreenSpaceComponent, which
 * also does the unpausing.
 */
#include "PauseScreenComponent.h"

#include "Engine.h"
#include "EventSystem.h"
#include "InputManager.h"
#include "SpaceLookup.h"
#include "SpaceManager.h"
#include "Transitioner.h"
#include "Window.h"

namespace Halvern
{

PauseScreenComponent::PauseScreenComponent() : Component("PauseScreenComponent") {}

PauseScreenComponent::~PauseScreenComponent() = default;

// The copy starts with all its flags clear, whatever pause this one is in.
Component* PauseScreenComponent::Clone() const
{
    return new PauseScreenComponent();
}

void PauseScreenComponent::Init()
{
    SpaceManager* spaces = SpaceManager::GetInstance();
    Space* space = SpaceOf(this);
    EventSystem::Connect(InputManager::GetInstance(), this, "KeyTriggered", &PauseScreenComponent::OnKeyTriggered);
    EventSystem::Connect(spaces, this, "PauseScreenClosed", &PauseScreenComponent::OnPauseScreenClosed);
    EventSystem::Connect(space, this, "WindowUnfocused", &PauseScreenComponent::OnWindowUnfocused);
    // Minimising shares the focus handler. If both events arrive, the second finds the space
    // already paused and changes nothing.
    EventSystem::Connect(space, this, "WindowIconified", &PauseScreenComponent::OnWindowUnfocused);
    EventSystem::Connect(space, this, "WindowFocused", &PauseScreenComponent::OnWindowFocused);
    EventSystem::Connect(spaces, this, "StartLoading", &PauseScreenComponent::OnStartLoading);
    EventSystem::Connect(space, this, "EnterGameStartPhase", &PauseScreenComponent::OnEnterGameStartPhase);

    const Window* window = Engine::GetInstance()->window;
    // Runs after the connections. Without a created window there is no focus to judge, so nothing
    // is paused.
    if (window != nullptr && window->handle != nullptr && !window->focused)
        RequestPause();
}

bool PauseScreenComponent::SpacePaused() const
{
    const Space* space = SpaceOf(this);
    return space != nullptr && space->timeSpace.paused;
}

void PauseScreenComponent::SetSpacePaused()
{
    if (Space* space = SpaceOf(this))
        space->timeSpace.paused = true;
}

void PauseScreenComponent::OpenPauseScreen()
{
    SpaceManager::GetInstance()->AddSpace(kPauseSpace, kPauseSpace, nullptr);
    Transitioner::AddTransition(nullptr, kPauseSpace, kPauseSpace, kFadeSeconds, Transitioner::FadeIn);
}

void PauseScreenComponent::RequestPause()
{
    // The paused flag is tested too, so Escape does not open the screen during a pause that came
    // from the window.
    if (pauseOpen || SpacePaused())
        return;
    pauseOpen = true;
    OpenPauseScreen();
    SetSpacePaused();
}

void PauseScreenComponent::OnKeyTriggered(const KeyboardButtonEvent* event)
{
    if (event->key != kEscape)
        return;
    if (loading)
        pendingOpen = true;
    else
        RequestPause();
}

void PauseScreenComponent::OnWindowUnfocused(const NamedEvent*)
{
    if (loading)
    {
        pendingOpen = true;
        return;
    }
    // With the screen open or the space already paused, pausedByWindow stays false, so the return
    // of focus opens no second screen.
    if (!pauseOpen && !SpacePaused())
    {
        pausedByWindow = true;
        SetSpacePaused();
    }
}

void PauseScreenComponent::OnWindowFocused(const NamedEvent*)
{
    // Focus lost and regained within one load leaves no pause waiting.
    if (loading && pendingOpen)
    {
        pendingOpen = false;
        return;
    }
    if (!pauseOpen && pausedByWindow)
    {
        OpenPauseScreen();
        pauseOpen = true;
        pausedByWindow = false;
    }
}

void PauseScreenComponent::OnStartLoading(const NamedEvent*)
{
    loading = true;
}

void PauseScreenComponent::OnEnterGameStartPhase(const NamedEvent*)
{
    loading = false;
    // The request is used up here, so later turn phases do not pause again.
    if (pendingOpen)
    {
        SetSpacePaused();
        OpenPauseScreen();
        pauseOpen = true;
        pendingOpen = false;
    }
}

void PauseScreenComponent::OnPauseScreenClosed(const NamedEvent*)
{
    pauseOpen = false;
}

} // namespace Halvern
