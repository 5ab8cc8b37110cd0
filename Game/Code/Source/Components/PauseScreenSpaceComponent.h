#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class KeyboardButtonEvent;
class NamedEvent;
class Space;

// The pause screen's backdrop and its menu: the buttons open the confirmation,
// how-to-play and options screens in front of it; Continue, Escape or a
// confirmation closes it, unpausing "MainSpace" and, after a confirmation,
// switching it to the confirmed game state.
class PauseScreenSpaceComponent : public Component
{
public:
    PauseScreenSpaceComponent();
    ~PauseScreenSpaceComponent() override;

    // Connects its handlers, sizes its object over the space's drawn area and makes the space block input.
    void Init() override;
    // The backdrop at the first update; a requested close at later ones; the quit screen's text.
    void Update(float dt) override;
    Component* Clone() const override;

    // "PauseScreenClosed", the game state's switch when asked, "MainSpace" unpaused and this space faded out.
    void Close();

    void OnKeyTriggered(const KeyboardButtonEvent* event);
    void OnContinue(const NamedEvent* event);
    void OnMainMenu(const NamedEvent* event);
    void OnHowToPlay(const NamedEvent* event);
    void OnOptions(const NamedEvent* event);
    void OnCredits(const NamedEvent* event);
    void OnQuitGame(const NamedEvent* event);
    void OnConfirmationOfGoToCredits(const NamedEvent* event);
    void OnConfirmationOfGoToMainMenu(const NamedEvent* event);

    static constexpr const char* kPauseSpace = "PauseScreen";
    static constexpr const char* kQuitSpace = "QuitConfirmationScreenSpace";
    static constexpr const char* kQuitText = "Progress will be lost.";
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr int kEscape = 256;
    // The screens the pause menu opens in front of itself; Escape closes the front-most first.
    static constexpr const char* kFrontScreens[] = {"MainMenuConfirmationScreen", "HowToPlayScreen", "OptionsScreen",
                                                    "CreditsConfirmationScreenSpace", kQuitSpace};

    bool firstUpdate = true;
    bool closeRequested = false;
    // Copied by a clone, not read from data.
    float backdropAlpha = 0.9f;
    bool changeState = false;
    std::string targetState;
    // The quit screen was just asked for; its text is written at the next update.
    bool quitOpened = false;
    // Closed once: the space fades out, deaf to further requests.
    bool closing = false;

private:
    // The front screen of kFrontScreens nearest the front; null when none is open.
    static Space* FrontScreen();
    void FitToDrawnArea();
    void WriteQuitText();
};

} // namespace Halvern
