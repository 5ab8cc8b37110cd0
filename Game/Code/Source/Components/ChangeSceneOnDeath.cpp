/*
 * Reacts to the owner's death in two steps joined by a delayed event. OnCardDeath starts the
 * effect, tells the space to wait and posts "TransitionTriggeredDNC" to the owner; when that
 * arrives, OnTransitionTriggered begins the fade to the scene. The simulating flag, switched by
 * the space's start and end events, decides whether a death counts.
 */
#include "ChangeSceneOnDeath.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "SpaceLookup.h"
#include "Transitioner.h"
#include "UnitBehavior.h"

namespace Halvern
{

ChangeSceneOnDeath::ChangeSceneOnDeath() : Component("ChangeSceneOnDeath")
{
    RegisterFields();
}

ChangeSceneOnDeath::ChangeSceneOnDeath(const ChangeSceneOnDeath& other)
    : Component(other), sceneName(other.sceneName), winOrLoseVfx(other.winOrLoseVfx), vfxDelay(other.vfxDelay)
{
    RegisterFields();
}

ChangeSceneOnDeath::~ChangeSceneOnDeath() = default;

void ChangeSceneOnDeath::RegisterFields()
{
    AddField("sceneName", &sceneName);
    AddField("Win or Lose VFX", &winOrLoseVfx);
    AddField("VFX Delay", &vfxDelay);
}

void ChangeSceneOnDeath::Init()
{
    GameObject* owner = GetOwner();
    // Called only for its check; the component it finds is not kept.
    owner->RequireComponent<UnitBehavior>();
    EventSystem::Connect(owner, this, "CardDeath", &ChangeSceneOnDeath::OnCardDeath);
    EventSystem::Connect(owner, this, "TransitionTriggeredDNC", &ChangeSceneOnDeath::OnTransitionTriggered);
    // Without a space the flag stays false, so a death then counts as real.
    if (Space* space = SpaceOf(this))
    {
        EventSystem::Connect(space, this, "StartSimulation", &ChangeSceneOnDeath::OnStartSimulation);
        EventSystem::Connect(space, this, "EndSimulation", &ChangeSceneOnDeath::OnEndSimulation);
    }
}

Component* ChangeSceneOnDeath::Clone() const
{
    return new ChangeSceneOnDeath(*this);
}

void ChangeSceneOnDeath::OnCardDeath(const NamedEvent*)
{
    if (simulating)
        return;
    Space* space = SpaceOf(this);
    // The effect is optional: an empty name or a missing display object skips the animation, but
    // the scene change is still scheduled.
    if (!winOrLoseVfx.empty() && space != nullptr)
        if (GameObject* display = space->FindObject(kDisplayObject))
            EventSystem::Send(display, new PlayAnimationEvent(winOrLoseVfx));
    // Sent to the owner because Init connected the second step there; vfxDelay is the time the
    // effect has before the fade begins.
    EventSystem::SendDelayed(GetOwner(), new NamedEvent("TransitionTriggeredDNC"), vfxDelay);
    if (space != nullptr)
        EventSystem::Send(space, new NamedEvent("StartWaiting"));
}

void ChangeSceneOnDeath::OnTransitionTriggered(const NamedEvent*)
{
    Transitioner::StartTransition(sceneName, nullptr, Transitioner::ChangeGameState, kFadeSeconds);
}

void ChangeSceneOnDeath::OnStartSimulation(const NamedEvent*)
{
    simulating = true;
}

void ChangeSceneOnDeath::OnEndSimulation(const NamedEvent*)
{
    simulating = false;
}

} // namespace Halvern
