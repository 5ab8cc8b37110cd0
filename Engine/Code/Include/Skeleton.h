#pragma once

#include "Event.h"

#include "spine/spine.h"

#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace Halvern
{

class GameObject;
class Mesh;

// One live Spine skeleton and its animation state, made from the shared data
// of a SkeletonData. Every animation is queued on track 1 behind what plays.
// Draws slot by slot, each position of the draw order through a mesh of its
// own refilled for the attachment it shows, 0.01 nearer than the one before
// it; and tells its subscribers when an animation starts or ends.
class Skeleton
{
public:
    // "AnimStateUpdate", one to each subscribed object.
    class AnimStateUpdate : public Event
    {
    public:
        AnimStateUpdate(const std::string& name, const std::string& animation, int state)
            : Event(name), animation(animation), state(state)
        {}

        std::string animation;
        int state; // 0 = it started, 1 = it ended
    };

    // Throws std::runtime_error when the runtime cannot make the skeleton or
    // its state, and std::logic_error for missing data (a SkeletonData whose
    // Load failed).
    Skeleton(spSkeletonData* skeletonData, spAnimationStateData* stateData);
    ~Skeleton();

    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    // Queues the animation on track 1 and poses the skeleton; a name the
    // skeleton lacks does nothing.
    void AddAnimation(const std::string& name, bool loop, float delay);
    // Every slot's region or mesh, coloured slot x skeleton, times the tint.
    void Draw(const glm::vec4& tint);
    // Each bone's x axis as a red line and a small red square at its origin,
    // from this bone down.
    void DrawBones(spBone* bone);
    // The state's listener: start and end reach every subscriber at once.
    static void OnAnimationStateEvent(spAnimationState* state, spEventType type, spTrackEntry* entry, spEvent* event);

    static constexpr int kTrack = 1;
    // World-vertex floats the draw buffer holds before it grows for a bigger mesh.
    static constexpr int kWorldVertexFloats = 512;

    float z = 0.0f;
    // Not owned.
    std::vector<GameObject*> subscribers;
    spSkeleton* skeleton = nullptr;
    spAnimationState* state = nullptr;
    // The SkeletonData's; not owned.
    spSkeletonData* skeletonData = nullptr;
    // Owned, one for each position of the draw order: a renderer that queues
    // draws of one mesh never sees it rewritten under a queued draw.
    std::vector<Mesh*> meshes;

private:
    // World vertices of the attachment being drawn; sized to the largest mesh.
    std::vector<float> worldVertices;
};

} // namespace Halvern
