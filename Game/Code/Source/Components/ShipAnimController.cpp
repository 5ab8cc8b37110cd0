/*
 * Drives one of the owner's SkeletonAnim components from a hit event. Init picks the animator by
 * index and connects OnHit, which replaces whatever is playing with the hit animation followed by
 * the looping idle. The idle is not started by Init, so before the first hit the skeleton keeps
 * what was set elsewhere.
 */
#include "ShipAnimController.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "Logger.h"
#include "Skeleton.h"
#include "SkeletonAnim.h"

namespace Halvern
{

ShipAnimController::ShipAnimController() : Component("ShipAnimController")
{
    RegisterFields();
}

ShipAnimController::ShipAnimController(const ShipAnimController& other)
    : Component(other), idleAnimName(other.idleAnimName), hitAnimName(other.hitAnimName),
      hitEventName(other.hitEventName), animatorEntry(other.animatorEntry)
{
    RegisterFields();
}

ShipAnimController::~ShipAnimController() = default;

void ShipAnimController::RegisterFields()
{
    AddField("idleAnimName", &idleAnimName);
    AddField("hitAnimName", &hitAnimName);
    AddField("hitEventName", &hitEventName);
    AddField("animatorEntry", &animatorEntry);
}

Component* ShipAnimController::Clone() const
{
    return new ShipAnimController(*this);
}

void ShipAnimController::Init()
{
    GameObject* owner = GetOwner();
    // Throws when there is none, so the list below has at least one entry and falling back to
    // index 0 is valid.
    owner->RequireComponent<SkeletonAnim>();
    const std::vector<SkeletonAnim*> animators = owner->GetComponents<SkeletonAnim>();
    // With two animators, entries 0 and 1 are kept, while 2 or -1 becomes 0.
    if (animatorEntry < 0 || animatorEntry >= static_cast<int>(animators.size()))
        animatorEntry = 0;
    animator = animators[static_cast<std::size_t>(animatorEntry)];
    EventSystem::Connect(owner, this, hitEventName, &ShipAnimController::OnHit);
}

void ShipAnimController::OnHit(const NamedEvent*)
{
    Skeleton* skeleton = animator ? animator->skeleton : nullptr;
    if (!skeleton)
        return;
    // Without this the hit would queue behind the current animation. A second hit during the first
    // also drops the pending idle and starts over.
    spAnimationState_clearTracks(skeleton->state);
    skeleton->AddAnimation(hitAnimName, false, 0.0f);
    skeleton->AddAnimation(idleAnimName, true, 0.0f);
    HV_LOG(Logger::DEBUG, "ShipAnimController: \"", hitAnimName, "\", then \"", idleAnimName, "\" on ",
           GetOwner()->GetName());
}

} // namespace Halvern
