#pragma once

#include "Component.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace Halvern
{

class Skeleton;
class Transform;

// Shows a Spine skeleton on its object: built from a skeleton-data file,
// placed at the object's translation (plus an offset) and depth every frame,
// advanced by the frame time and drawn with a tint. Play swaps in another
// skeleton file and queues an animation on it.
class SkeletonAnim : public Component
{
public:
    // What an animation file gives the Spine part of an effect.
    class PlayData : public SerializableObject
    {
    public:
        PlayData();
        PlayData(const PlayData& other);
        PlayData& operator=(const PlayData& other);
        ~PlayData() override;

        float rootScale = 0.0f;
        float speed = 0.0f;
        float delay = 0.0f; // seconds, as the Spine queue counts them
        bool loop = false;
        float zOffset = 0.0f;
        glm::vec2 rootOffset{0.0f};
        glm::vec4 tint{0.0f};
        std::string name; // the animation
        std::string path; // the skeleton-data file
    };

    SkeletonAnim();
    // Deletes the skeleton.
    ~SkeletonAnim() override;

    void Draw() override;
    // A white square at the root bone, then every bone.
    void DebugDraw() override;
    // Drops the skeleton and unsubscribes the object.
    void Unload() override;
    void DrawEditor() override;
    // Everything but the skeleton file: a clone shows nothing until Play.
    Component* Clone() const override;
    // Finds the Transform (throws without one), queues the initial animation
    // and places the skeleton.
    void Start() override;
    // Builds the skeleton from the file; what the ResourceManager or the
    // skeleton throws goes on.
    void PostLoad() override;
    // Places the skeleton, then advances and poses it.
    void PostUpdate(float dt) override;

    // Rebuilds the skeleton from the data's file and queues the initial
    // animation, then the data's, behind what Start queued.
    void Play(const PlayData& data);

    std::string skeletonPath;
    std::string initNameName;
    float animSpeed = 1.0f;
    float rootScale = 1.0f;
    bool looping = true;
    float zOffset = 0.0f;
    glm::vec2 rootOffset{0.0f};
    glm::vec4 tint{1.0f};

    // Not owned; set by Start.
    Transform* transform = nullptr;
    // Owned; null when there is no skeleton file.
    Skeleton* skeleton = nullptr;

private:
    void RegisterFields();
    // Position, depth and scale from the transform.
    void Place();
    // Advances the state by dt, poses the skeleton and its world transform.
    void Advance(float dt);
};

} // namespace Halvern
