/*
 * Plays named animations on its owner, through direct calls or the two events connected in Start.
 * Play hands the spine part to the skeleton at once but only queues the particle patterns, each
 * with a due time on this component's own clock. PostUpdate starts the patterns that have come due
 * and then advances that clock.
 */
#include "AnimationPlayer.h"

#include "Animation.h"
#include "AnimationManager.h"
#include "Event.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "ParticleEmitter.h"
#include "SkeletonAnim.h"

#include <algorithm>

namespace Halvern
{

AnimationPlayer::AnimationPlayer() : Component("AnimationPlayer") {}

AnimationPlayer::~AnimationPlayer() = default;

Component* AnimationPlayer::Clone() const
{
    auto* clone = new AnimationPlayer();
    clone->pending = pending;
    return clone;
}

// Until this runs the manager is null, and Play and Stop do nothing. The emitter and skeleton are
// looked up just once, here; either may be missing, and its half of an animation is then skipped.
void AnimationPlayer::Start()
{
    manager = AnimationManager::GetInstance();
    GameObject* owner = GetOwner();
    if (owner == nullptr)
        return;
    emitter = owner->GetComponent<ParticleEmitter>();
    skeletonAnim = owner->GetComponent<SkeletonAnim>();
    EventSystem::Connect(owner, this, "PlayAnimation", &AnimationPlayer::OnPlayAnimation);
    EventSystem::Connect(owner, this, "StopAnimation", &AnimationPlayer::OnStopAnimation);
}

void AnimationPlayer::Play(const std::string& name)
{
    if (manager == nullptr)
        return;
    Animation* animation = manager->Get(name);
    if (animation == nullptr)
        return;
    if (emitter != nullptr)
        for (std::size_t i = 0; i < animation->patterns.size(); ++i)
            pending.push_back({animation->patterns[i], clock + animation->DelayOf(i)});
    // An animation whose file names no spine animation still holds kNoSpine from its constructor
    // and leaves the skeleton as it is.
    if (skeletonAnim != nullptr && animation->playData.name != Animation::kNoSpine)
        skeletonAnim->Play(animation->playData);
}

void AnimationPlayer::Stop(const std::string& name)
{
    if (manager == nullptr || emitter == nullptr)
        return;
    Animation* animation = manager->Get(name);
    if (animation == nullptr)
        return;
    for (const std::string& pattern : animation->patterns)
    {
        const auto found = emitter->instances.find(pattern);
        if (found != emitter->instances.end())
            found->second->playing = false;
    }
}

void AnimationPlayer::PostUpdate(float dt)
{
    // Taken out before they start, so a pattern that plays an animation
    // cannot disturb the walk.
    std::vector<std::string> due;
    auto kept = std::remove_if(pending.begin(), pending.end(), [&](const Pending& entry) {
        // A pattern due exactly now starts. With a delay of 0.5 queued at clock 0 and steps of
        // 0.25, the first two calls see 0 and 0.25, and the third sees 0.5 and plays it.
        if (entry.due > clock)
            return false;
        due.push_back(entry.pattern);
        return true;
    });
    pending.erase(kept, pending.end());
    if (emitter != nullptr)
        for (const std::string& pattern : due)
            emitter->Play(pattern);
    // Advanced last, so a pattern without delay starts in the first PostUpdate after its Play,
    // whatever dt is.
    clock += dt;
}

void AnimationPlayer::OnPlayAnimation(const PlayAnimationEvent* event)
{
    Play(event->animation);
}

void AnimationPlayer::OnStopAnimation(const StopAnimationEvent* event)
{
    Stop(event->animation);
}

} // namespace Halvern
