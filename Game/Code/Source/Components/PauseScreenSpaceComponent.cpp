/*
 * Runs the pause menu from its opening to its fade-out. The button handlers open further screens
 * or record a request to close, and Update carries that request out through Close, at the earliest
 * on the second update. The changeState and targetState fields carry a confirmed destination from
 * the handler to Close. Once closing is set, Escape is ignored and Close does not run again.
 */
#include "PauseScreenSpaceComponent.h"

#include "Engine.h"
#include "EventSystem.h"
#include "InputManager.h"
#include "Logger.h"
#include "SpaceLookup.h"
#include "SpaceManager.h"
#include "Sprite.h"
#include "SpriteText.h"
#include "Transform.h"
#include "Transitioner.h"
#include "ViewportView.h"
#include "Window.h"

#include <algorithm>

namespace Halvern
{

PauseScreenSpaceComponent::PauseScreenSpaceComponent() : Component("PauseScreenSpaceComponent") {}

PauseScreenSpaceComponent::~PauseScreenSpaceComponent() = default;

// The request flags are not copied, so the copy begins with its own first update.
Component* PauseScreenSpaceComponent::Clone() const
{
    auto* copy = new PauseScreenSpaceComponent();
    copy->backdropAlpha = backdropAlpha;
    return copy;
}

void PauseScreenSpaceComponent::Init()
{
    Space* space = SpaceOf(this);
    EventSystem::Connect(InputManager::GetInstance(), this, "KeyTriggered", &PauseScreenSpaceComponent::OnKeyTriggered);
    EventSystem::Connect(space, this, "PauseScreenButtonContinue", &PauseScreenSpaceComponent::OnContinue);
    EventSystem::Connect(space, this, "PauseScreenButtonMainMenu", &PauseScreenSpaceComponent::OnMainMenu);
    EventSystem::Connect(space, this, "PauseScreenButtonHowToPlay", &PauseScreenSpaceComponent::OnHowToPlay);
    EventSystem::Connect(space, this, "PauseScreenButtonOptions", &PauseScreenSpaceComponent::OnOptions);
    EventSystem::Connect(space, this, "PauseScreenButtonCredits", &PauseScreenSpaceComponent::OnCredits);
    EventSystem::Connect(space, this, "PauseScreenButtonQuitGame", &PauseScreenSpaceComponent::OnQuitGame);
    // The confirmations are heard on the pause screen's own space, so they must be sent there and
    // not to the confirmation screen's space.
    EventSystem::Connect(space, this, "ConfirmationOfGoToCredits",
                         &PauseScreenSpaceComponent::OnConfirmationOfGoToCredits);
    EventSystem::Connect(space, this, "ConfirmationOfGoToMainMenu",
                         &PauseScreenSpaceComponent::OnConfirmationOfGoToMainMenu);
    FitToDrawnArea();
    if (space != nullptr)
        space->blocksInput = true;
}

// Scales the object to the largest area of the camera's aspect ratio that fits the window. Without
// a window, a camera or a Transform the scale stays as it is.
void PauseScreenSpaceComponent::FitToDrawnArea()
{
    const Window* window = Engine::GetInstance()->window;
    const Space* space = SpaceOf(this);
    Transform* transform = GetOwner()->GetComponent<Transform>();
    if (window == nullptr || window->handle == nullptr || space == nullptr || space->sceneView == nullptr ||
        transform == nullptr)
        return;
    const ViewportView* camera = space->sceneView;
    const float a = camera->fixedAspect ? camera->aspectRatio : 1.0f;
    const float W = static_cast<float>(window->width);
    const float H = static_cast<float>(window->height);
    // The height limits when the scaled width fits, otherwise the width does. For a ratio of 2, a
    // 1000 by 1000 window gives 1000 by 500, and a 3000 by 1000 window gives 2000 by 1000.
    const glm::vec2 pixels = a * H <= W ? glm::vec2(a * H, H) : glm::vec2(W, W / a);
    // A size, not a point: no translation.
    const glm::vec4 world = camera->ScreenToWorld(glm::vec4(pixels, 0.0f, 0.0f), 0);
    // The conversion may turn an axis round, so the signs are dropped to leave a size.
    const glm::vec2 size(std::abs(world.x), std::abs(world.y));
    if (size != transform->scale)
        transform->SetScale(size);
}

void PauseScreenSpaceComponent::Update(float)
{
    if (firstUpdate)
    {
        if (Sprite* backdrop = GetOwner()->GetComponent<Sprite>())
            backdrop->tint.a = std::clamp(backdropAlpha, 0.0f, 1.0f);
        else
            HV_LOG(Logger::ERROR, "The pause screen's backdrop \"", GetOwner()->GetName(), "\" has no Sprite.");
        firstUpdate = false;
    }
    else if (closeRequested && !closing)
    {
        Close();
    }
    if (quitOpened)
        WriteQuitText();
}

// Tries once for each opening: the flag is cleared first, so a missing space, object or SpriteText
// is not looked for again.
void PauseScreenSpaceComponent::WriteQuitText()
{
    quitOpened = false;
    Space* quit = SpaceManager::GetInstance()->FindSpace(kQuitSpace);
    GameObject* object = quit != nullptr ? quit->FindObject("TextObject2") : nullptr;
    SpriteText* text = object != nullptr ? object->GetComponent<SpriteText>() : nullptr;
    if (text == nullptr)
        return;
    text->text = kQuitText;
    text->dirty = true;
    if (text->HasStarted())
        if (const Transform* transform = object->GetComponent<Transform>())
            text->bounds = transform->scale;
}

// Tells the pausing side first, then switches the game state, then resumes "MainSpace", and last
// fades this space out. A missing "MainSpace" is logged but does not keep the pause screen open.
void PauseScreenSpaceComponent::Close()
{
    closeRequested = false;
    // Fading out from here on: a key meant for the next pause screen is not this one's.
    closing = true;
    SpaceManager* spaces = SpaceManager::GetInstance();
    // Lets PauseScreenComponent clear pauseOpen, without which it would refuse every later pause.
    EventSystem::Send(spaces, new NamedEvent("PauseScreenClosed"));
    Space* main = spaces->FindSpace("MainSpace");
    if (main == nullptr)
        HV_LOG(Logger::ERROR, "The pause screen closes, but there is no space \"MainSpace\" to resume.");
    // Continue and a plain Escape leave changeState false, so the game resumes in the state it was
    // in.
    if (changeState && main != nullptr)
        EventSystem::Send(main, new ChangeGamestateEvent("ChangeGamestate", targetState));
    if (main != nullptr)
        main->timeSpace.paused = false;
    Space* pause = spaces->FindSpace(kPauseSpace);
    if (pause == nullptr)
    {
        HV_LOG(Logger::ERROR, "The pause screen closes, but there is no space \"", kPauseSpace, "\" to remove.");
        return;
    }
    // The space is destroyed through the transition, so this component can still be updated during
    // the fade, which is why closing must stay set.
    Transitioner::StartTransition(kPauseSpace, pause, Transitioner::DestroySpace, kFadeSeconds);
}

Space* PauseScreenSpaceComponent::FrontScreen()
{
    // The outer loop runs over the spaces, so their order decides and not that of kFrontScreens.
    // If "OptionsScreen" comes before "HowToPlayScreen" among the spaces, it is returned although
    // it stands later in the array.
    for (Space* space : SpaceManager::GetInstance()->GetSpaces())
        for (const char* name : kFrontScreens)
            if (space->GetName() == name)
                return space;
    return nullptr;
}

// Each press takes away one layer: with the options open, the first Escape removes them, and
// another press after they are gone asks the pause screen to close.
void PauseScreenSpaceComponent::OnKeyTriggered(const KeyboardButtonEvent* event)
{
    if (event->key != kEscape || closing)
        return;
    // A screen in front goes first: the pause screen must not close from under it.
    if (Space* front = FrontScreen())
    {
        SpaceManager::GetInstance()->QueueRemoval(front);
        return;
    }
    // Only records the request. PauseScreenComponent hears the same key, and while Close has not
    // run it still has pauseOpen set, so that one press cannot close the screen and open it again.
    if (!closeRequested)
        closeRequested = true;
}

// Clears changeState, so a Continue that follows a confirmation before the next update wins and
// the game state is kept.
void PauseScreenSpaceComponent::OnContinue(const NamedEvent*)
{
    closeRequested = true;
    changeState = false;
}

namespace
{
// The space name and the state name can differ, as for the credits and quit screens. FrontScreen
// compares space names, so a name passed here must be in kFrontScreens for Escape to close that
// screen.
void OpenInFront(const char* spaceName, const char* state, Space* reference)
{
    SpaceManager::GetInstance()->AddSpace(spaceName, state, reference);
}
} // namespace

void PauseScreenSpaceComponent::OnMainMenu(const NamedEvent*)
{
    OpenInFront("MainMenuConfirmationScreen", "MainMenuConfirmationScreen", SpaceOf(this));
}

void PauseScreenSpaceComponent::OnHowToPlay(const NamedEvent*)
{
    OpenInFront("HowToPlayScreen", "HowToPlayScreen", SpaceOf(this));
}

void PauseScreenSpaceComponent::OnOptions(const NamedEvent*)
{
    OpenInFront("OptionsScreen", "OptionsScreen", nullptr);
    // This screen fades in; the menu's other screens are added without a transition.
    Transitioner::AddTransition(nullptr, "OptionsScreen", "OptionsScreen", kFadeSeconds, Transitioner::FadeIn);
}

// Opens the question only. The pause screen stays until "ConfirmationOfGoToCredits" arrives.
void PauseScreenSpaceComponent::OnCredits(const NamedEvent*)
{
    OpenInFront("CreditsConfirmationScreenSpace", "CreditsConfirmationScreen", SpaceOf(this));
}

void PauseScreenSpaceComponent::OnQuitGame(const NamedEvent*)
{
    OpenInFront(kQuitSpace, "QuitConfirmationScreen", SpaceOf(this));
    // Leaves the text to WriteQuitText, which finds the new screen by its space name from Update.
    quitOpened = true;
}

// Stores the destination for Close, which sends it to "MainSpace" before resuming it.
void PauseScreenSpaceComponent::OnConfirmationOfGoToCredits(const NamedEvent*)
{
    closeRequested = true;
    changeState = true;
    targetState = "Credits";
}

// Works like the credits confirmation. If both arrive before the update, the later one sets the
// state.
void PauseScreenSpaceComponent::OnConfirmationOfGoToMainMenu(const NamedEvent*)
{
    closeRequested = true;
    changeState = true;
    targetState = "MainMenuScreen";
}

} // namespace Halvern
