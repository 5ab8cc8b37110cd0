#pragma once

#include "GameState.h"

#include <cstdint>
#include <string>

namespace Halvern
{

class KeyboardButtonEvent;
class Sprite;
class Text;
class Transform;

// The game's first state: the school's logo with the legal line, the audio
// libraries' card, the studio's logo with its jingle, then the title sliding in
// over a pulsing prompt. A key skips to the next logo; on the title it leads to
// the main menu. A first state without the six splash objects runs as it is.
class SplashScreen : public GameState
{
public:
    SplashScreen();
    ~SplashScreen() override;

    // Finds the six objects; with any missing, logs one warning naming them and leaves the stages off.
    void Init() override;
    void Update(float dt) override;

    void OnKeyTriggered(const KeyboardButtonEvent* event);

    static constexpr const char* kNextState = "MainMenuScreen";
    static constexpr const char* kJingle = "event:/SFX/UI_SFX/ZorvexLogo";
    static constexpr int kF11 = 300;
    static constexpr float kFadeRate = 0.5f;
    static constexpr float kHoldSeconds = 2.0f;
    static constexpr float kFirstWait = 2.0f;
    // Frames this long or longer do not count towards the first wait.
    static constexpr float kLongFrame = 0.2f;
    static constexpr float kTransitionSeconds = 0.5f;

    std::int32_t stage = 0;
    float clock = 0.0f;
    float holdTime = 0.0f;
    float schoolAlpha = 1.0f;
    float audioAlpha = 0.0f;
    float studioAlpha = 0.0f;
    float titleAlpha = 0.0f;
    float slideStep = 0.0002f;
    bool soundPlayed = false;
    // False when the state lacks its objects: it then runs without stages.
    bool active = false;

    Sprite* school = nullptr;
    Sprite* audio = nullptr;
    Sprite* studio = nullptr;
    Sprite* title = nullptr;
    Transform* titleTransform = nullptr;
    Text* continueText = nullptr;
    Text* copyrightText = nullptr;

private:
    void WriteColours();
};

} // namespace Halvern
