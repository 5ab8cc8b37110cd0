/*
 * Passes a confirmed exit to the credits on to the pause screen and removes the confirmation's
 * space on either answer.
 */
#include "QuitToCreditsScreenComponent.h"

#include "EventSystem.h"
#include "SpaceLookup.h"
#include "SpaceManager.h"

namespace Halvern
{

QuitToCreditsScreenComponent::QuitToCreditsScreenComponent() : Component("QuitToCreditsScreenComponent") {}

QuitToCreditsScreenComponent::~QuitToCreditsScreenComponent() = default;

void QuitToCreditsScreenComponent::Init()
{
    Space* space = SpaceOf(this);
    EventSystem::Connect(space, this, "ConfirmationOfGoToCredits", &QuitToCreditsScreenComponent::OnConfirmed);
    EventSystem::Connect(space, this, "CancelGoToCredits", &QuitToCreditsScreenComponent::OnCanceled);
}

Component* QuitToCreditsScreenComponent::Clone() const
{
    return new QuitToCreditsScreenComponent();
}

void QuitToCreditsScreenComponent::OnConfirmed(const NamedEvent*)
{
    SpaceManager* spaces = SpaceManager::GetInstance();
    // The same event name is sent on, but to another space, so this handler, connected to its own
    // space, is not called again. Without a pause screen only the confirmation closes.
    if (Space* pause = spaces->FindSpace("PauseScreen"))
        EventSystem::Send(pause, new NamedEvent("ConfirmationOfGoToCredits"));
    spaces->RemoveSpace(kSpaceName);
}

void QuitToCreditsScreenComponent::OnCanceled(const NamedEvent*)
{
    SpaceManager::GetInstance()->RemoveSpace(kSpaceName);
}

} // namespace Halvern
