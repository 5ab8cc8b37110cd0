#pragma once

#include "Component.h"

namespace Halvern
{

class KeyboardButtonEvent;
class NamedEvent;

// Decides when the game pauses: on Escape, when the window loses focus or is
// minimised, and at start when the window is not focused. Pausing sets its
// space's paused flag and opens the "PauseScreen" space over it; while a level
// loads a request waits for the first turn phase.
class PauseScreenComponent : public Component
{
public:
    PauseScreenComponent();
    ~PauseScreenComponent() override;

    // Connects its handlers, then pauses at once when the window is not focused.
    void Init() override;
    Component* Clone() const override;

    // Nothing while the screen is open or the space is paused already.
    void RequestPause();
    // The "PauseScreen" space in front, fading in.
    static void OpenPauseScreen();

    void OnKeyTriggered(const KeyboardButtonEvent* event);
    void OnPauseScreenClosed(const NamedEvent* event);
    void OnWindowUnfocused(const NamedEvent* event);
    void OnWindowFocused(const NamedEvent* event);
    void OnStartLoading(const NamedEvent* event);
    void OnEnterGameStartPhase(const NamedEvent* event);

    static constexpr const char* kPauseSpace = "PauseScreen";
    static constexpr int kEscape = 256;
    static constexpr float kFadeSeconds = 0.5f;

    bool pauseOpen = false;
    // Paused because the window lost focus; the screen opens when it comes back.
    bool pausedByWindow = false;
    // Between "StartLoading" and the first "EnterGameStartPhase".
    bool loading = false;
    // A pause asked for while loading.
    bool pendingOpen = false;

private:
    bool SpacePaused() const;
    void SetSpacePaused();
};

} // namespace Halvern
