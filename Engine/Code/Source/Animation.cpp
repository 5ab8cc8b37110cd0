/*
 * Ties the keys of an animation file to the members that hold its particle patterns and spine
 * settings, so that Parser::Read can fill them by name.
 */
#include "Animation.h"

#include <glm/gtc/type_ptr.hpp>

namespace Halvern
{

Animation::Animation() : SerializableObject("Animation")
{
    playData.name = kNoSpine;
    AddField("Particle Patterns", &patterns);
    AddField("Particle Pattern Delays", &delays);
    AddField("Spine Animation Scale", &playData.rootScale);
    AddField("Spine Animation Speed", &playData.speed);
    AddField("Spine Animation Delay", &playData.delay);
    AddField("Spine Animation Loops", &playData.loop);
    AddField("Spine Animation Offset", glm::value_ptr(playData.rootOffset), 2);
    AddField("Spine Animation Color", glm::value_ptr(playData.tint), 4);
    AddField("Spine Animation Name", &playData.name);
    AddField("Spine Skeleton Path", &playData.path);
}

Animation::~Animation() = default;

// Patterns and delays pair up by index: with three patterns and one delay, indexes 1 and 2 give 0.
float Animation::DelayOf(std::size_t index) const
{
    return index < delays.size() ? delays[index] : 0.0f;
}

} // namespace Halvern
