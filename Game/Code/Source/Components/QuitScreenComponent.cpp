/*
 * Turns the two answers of the quit confirmation into either stopping the engine's main loop or
 * removing the confirmation's space.
 */
#include "QuitScreenComponent.h"

#include "Engine.h"
#include "EventSystem.h"
#include "SpaceLookup.h"
#include "SpaceManager.h"

namespace Halvern
{

QuitScreenComponent::QuitScreenComponent() : Component("QuitScreenComponent") {}

QuitScreenComponent::~QuitScreenComponent() = default;

void QuitScreenComponent::Init()
{
    Space* space = SpaceOf(this);
    EventSystem::Connect(space, this, "QuitGameConfirmed", &QuitScreenComponent::OnQuitGameConfirmed);
    EventSystem::Connect(space, this, "QuitGameCanceled", &QuitScreenComponent::OnQuitGameCanceled);
}

// Nothing of its own to copy; the clone makes its connections in its own Init.
Component* QuitScreenComponent::Clone() const
{
    return new QuitScreenComponent();
}

void QuitScreenComponent::OnQuitGameConfirmed(const NamedEvent*)
{
    Engine::GetInstance()->running = false;
}

// Removes the space by its fixed name, so the screen must have been added under kSpaceName.
void QuitScreenComponent::OnQuitGameCanceled(const NamedEvent*)
{
    SpaceManager::GetInstance()->RemoveSpace(kSpaceName);
}

} // namespace Halvern
