/*
 * Passes a confirmed return to the main menu on to the pause screen and removes the confirmation's
 * space on either answer.
 */
#include "QuitToMainMenuScreenComponent.h"

#include "EventSystem.h"
#include "SpaceLookup.h"
#include "SpaceManager.h"

namespace Halvern
{

QuitToMainMenuScreenComponent::QuitToMainMenuScreenComponent() : Component("QuitToMainMenuScreenComponent") {}

QuitToMainMenuScreenComponent::~QuitToMainMenuScreenComponent() = default;

void QuitToMainMenuScreenComponent::Init()
{
    Space* space = SpaceOf(this);
    EventSystem::Connect(space, this, "ConfirmationOfGoToMainMenu", &QuitToMainMenuScreenComponent::OnConfirmed);
    EventSystem::Connect(space, this, "CancelGoToMainMenu", &QuitToMainMenuScreenComponent::OnCanceled);
}

// A fresh object is enough, as the class has no fields; Init connects it to its own space.
Component* QuitToMainMenuScreenComponent::Clone() const
{
    return new QuitToMainMenuScreenComponent();
}

void QuitToMainMenuScreenComponent::OnConfirmed(const NamedEvent*)
{
    SpaceManager* spaces = SpaceManager::GetInstance();
    // The pause screen is told before this space is removed; if there is none, confirming does no
    // more than cancelling.
    if (Space* pause = spaces->FindSpace("PauseScreen"))
        EventSystem::Send(pause, new NamedEvent("ConfirmationOfGoToMainMenu"));
    spaces->RemoveSpace(kSpaceName);
}

void QuitToMainMenuScreenComponent::OnCanceled(const NamedEvent*)
{
    SpaceManager::GetInstance()->RemoveSpace(kSpaceName);
}

} // namespace Halvern
