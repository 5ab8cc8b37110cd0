#pragma once

#include "Component.h"

#include <string>
#include <vector>

namespace Halvern
{

class AnimationManager;
class ParticleEmitter;
class PlayAnimationEvent;
class SkeletonAnim;
class StopAnimationEvent;

// Plays named animations on its object when it receives "PlayAnimation" and
// stops their particles on "StopAnimation": each particle pattern starts on
// the object's ParticleEmitter when its delay has passed on the player's own
// clock, and the Spine part goes to the object's SkeletonAnim at once.
class AnimationPlayer : public Component
{
public:
    // A pattern waiting for its time.
    struct Pending
    {
        std::string pattern;
        float due = 0.0f; // seconds on the player's clock
    };

    AnimationPlayer();
    ~AnimationPlayer() override;

    // The same pending patterns, the clock from 0.
    Component* Clone() const override;
    // Finds the emitter, the skeleton component and the shared manager, and
    // listens on its own object.
    void Start() override;
    // Starts every pending pattern that has fallen due, in insertion order,
    // then advances the clock.
    void PostUpdate(float dt) override;

    // An animation that cannot be read does nothing.
    void Play(const std::string& name);
    // Stops the animation's patterns playing now; pending ones still start.
    void Stop(const std::string& name);

    void OnPlayAnimation(const PlayAnimationEvent* event);
    void OnStopAnimation(const StopAnimationEvent* event);

    // Not owned.
    ParticleEmitter* emitter = nullptr;
    SkeletonAnim* skeletonAnim = nullptr;
    AnimationManager* manager = nullptr;
    std::vector<Pending> pending;
    float clock = 0.0f;
};

} // namespace Halvern
