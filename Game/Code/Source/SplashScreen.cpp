/*
 * Plays a timed sequence of fades as a small state machine. Init looks up the scene objects and,
 * only when it has them all, sets active and connects the key handler. While active, Update
 * advances the current stage's alpha or hold timer, moves on when that is finished, and ends with
 * WriteColours, which copies the alphas into the tints. A key press rewrites the same stage, alpha
 * and timer members, so its effect shows with the next Update; on the title stage it starts the
 * change of state instead.
 */
#include "SplashScreen.h"

#include "AudioSystem.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "InputManager.h"
#include "Logger.h"
#include "Space.h"
#include "Sprite.h"
#include "Text.h"
#include "Transform.h"
#include "Transitioner.h"

#include <cmath>

namespace Halvern
{

SplashScreen::SplashScreen() = default;

SplashScreen::~SplashScreen() = default;

namespace
{
// The component T of the space's object of that name; null, and the name noted, when either is missing.
template <typename T>
T* Look(Space* space, const char* objectName, std::string& missing)
{
    GameObject* object = space->FindObject(objectName);
    T* component = object != nullptr ? object->GetComponent<T>() : nullptr;
    // SplashScreen is looked up twice, for its Sprite and its Transform, and the search below
    // lists it once. The quotes keep a name from matching inside a longer one.
    const std::string quoted = std::string("\"") + objectName + "\"";
    if (component == nullptr && missing.find(quoted) == std::string::npos)
        missing += (missing.empty() ? "" : ", ") + quoted;
    return component;
}
} // namespace

void SplashScreen::Init()
{
    GameState::Init();
    Space* space = GetSpace();
    std::string missing;
    school = Look<Sprite>(space, "Ambrevo", missing);
    audio = Look<Sprite>(space, "FMOD", missing);
    studio = Look<Sprite>(space, "Zorvex", missing);
    title = Look<Sprite>(space, "SplashScreen", missing);
    titleTransform = Look<Transform>(space, "SplashScreen", missing);
    continueText = Look<Text>(space, "ContinueText", missing);
    copyrightText = Look<Text>(space, "CopyrightText", missing);
    soundPlayed = false;
    // Empty means that all seven pointers are set. Update and WriteColours dereference them
    // untested, so a further lookup must report through missing too.
    active = missing.empty();
    if (!active)
    {
        HV_LOG(Logger::WARNING, "The first game state lacks the splash screen's objects ", missing,
               "; it runs as it is, without the splash.");
        return;
    }
    titleTransform->SetTranslation({-0.25f, 0.0f});
    EventSystem::Connect(InputManager::GetInstance(), this, "KeyTriggered", &SplashScreen::OnKeyTriggered);
}

void SplashScreen::Update(float dt)
{
    GameState::Update(dt);
    if (!active)
        return;
    if (dt < kLongFrame)
        clock += dt;
    // At 0.5 per second a full fade takes 2 seconds; a frame of 0.1 s moves an alpha by 0.05.
    const float step = dt * kFadeRate;
    switch (stage)
    {
    case 0:
        if (clock >= kFirstWait)
        {
            schoolAlpha -= step;
            if (schoolAlpha <= 0.0f)
            {
                schoolAlpha = 0.0f;
                stage = 1;
            }
        }
        break;
    case 1:
        if (audioAlpha < 1.0f)
        {
            audioAlpha += step;
            if (audioAlpha >= 1.0f)
                audioAlpha = 1.0f;
        }
        else
        {
            holdTime += dt;
            if (holdTime >= kHoldSeconds)
            {
                stage = 2;
                // Back to 0 because the next hold, and later the prompt's pulse, count from here.
                holdTime = 0.0f;
            }
        }
        break;
    case 2:
        audioAlpha -= step;
        if (audioAlpha <= 0.0f)
        {
            audioAlpha = 0.0f;
            stage = 3;
        }
        break;
    case 3:
        // Tested on each frame of the stage because it is entered both from the fade-out before it
        // and by a key press.
        if (!soundPlayed)
        {
            AudioSystem::GetInstance()->PlayEvent(kJingle);
            soundPlayed = true;
        }
        if (studioAlpha < 1.0f)
        {
            studioAlpha += step;
            if (studioAlpha >= 1.0f)
                studioAlpha = 1.0f;
        }
        else
        {
            holdTime += dt;
            if (holdTime >= kHoldSeconds)
            {
                stage = 4;
                holdTime = 0.0f;
            }
        }
        break;
    case 4:
        studioAlpha -= step;
        if (studioAlpha <= 0.0f)
        {
            studioAlpha = 0.0f;
            stage = 5;
        }
        break;
    default:
        holdTime += dt;
        if (titleAlpha < 1.0f)
        {
            titleAlpha += step;
            if (titleAlpha >= 1.0f)
                titleAlpha = 1.0f;
        }
        else if (titleTransform->translation.x < 0.0f)
        {
            // Begins once the title is opaque; from -0.25 in steps of 0.0002 it takes about 1250
            // calls to reach 0.
            titleTransform->SetTranslation({titleTransform->translation.x + slideStep, 0.0f});
        }
        break;
    }
    WriteColours();
}

void SplashScreen::WriteColours()
{
    school->tint = {1.0f, 1.0f, 1.0f, schoolAlpha};
    audio->tint = {1.0f, 1.0f, 1.0f, audioAlpha};
    studio->tint = {1.0f, 1.0f, 1.0f, studioAlpha};
    title->tint = {1.0f, 1.0f, 1.0f, titleAlpha};
    copyrightText->tint = {1.0f, 1.0f, 1.0f, schoolAlpha};
    // With titleAlpha at 1 the alpha swings between 0.25 and 1.75, one pulse in about 2.8 seconds
    // (2 pi / 2.25).
    continueText->tint = {1.0f, 1.0f, 1.0f, titleAlpha - 0.75f * std::sin(2.25f * holdTime)};
}

void SplashScreen::OnKeyTriggered(const KeyboardButtonEvent* event)
{
    if (event->key == kF11)
        return;
    switch (stage)
    {
    case 0:
        stage = 1;
        // Starting at full alpha makes Update pass over the fade-in and go straight to the hold.
        audioAlpha = 1.0f;
        schoolAlpha = 0.0f;
        holdTime = 0.0f;
        break;
    case 1:
    case 2:
        stage = 3;
        studioAlpha = 1.0f;
        audioAlpha = 0.0f;
        holdTime = 0.0f;
        break;
    case 3:
    case 4:
        stage = 5;
        titleAlpha = 1.0f;
        studioAlpha = 0.0f;
        holdTime = 0.0f;
        break;
    default:
        Transitioner::StartTransition(kNextState, GetSpace(), Transitioner::ChangeGameState, kTransitionSeconds);
        break;
    }
}

} // namespace Halvern
