/*
 * Lets a game object own and play a Skeleton. PostLoad builds it from the data at skeletonPath and
 * subscribes the owner, Start finds the Transform and queues the first animation, and PostUpdate
 * then places and advances the pose that Draw shows. Unload deletes the skeleton, and without one
 * the per-frame methods do nothing. Play swaps in another skeleton and animation by running the
 * same steps again.
 */
#include "SkeletonAnim.h"

#include "GameObject.h"
#include "Mesh.h"
#include "Renderer.h"
#include "ResourceManager.h"
#include "Skeleton.h"
#include "SkeletonData.h"
#include "Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace Halvern
{

SkeletonAnim::PlayData::PlayData() : SerializableObject("Untitled") {}

// Assignment does the copying, so a new value has to be added in one place only.
SkeletonAnim::PlayData::PlayData(const PlayData& other) : SerializableObject(other)
{
    *this = other;
}

SkeletonAnim::PlayData& SkeletonAnim::PlayData::operator=(const PlayData& other)
{
    // The values only: a play data registers no fields.
    rootScale = other.rootScale;
    speed = other.speed;
    delay = other.delay;
    loop = other.loop;
    zOffset = other.zOffset;
    rootOffset = other.rootOffset;
    tint = other.tint;
    name = other.name;
    path = other.path;
    return *this;
}

SkeletonAnim::PlayData::~PlayData() = default;

SkeletonAnim::SkeletonAnim() : Component("SkeletonAnim")
{
    RegisterFields();
}

SkeletonAnim::~SkeletonAnim()
{
    // Named with its class because virtual calls in a destructor do not reach derived classes.
    SkeletonAnim::Unload();
}

void SkeletonAnim::RegisterFields()
{
    AddField("skeletonPath", &skeletonPath);
    AddField("initNameName", &initNameName);
    AddField("animSpeed", &animSpeed);
    AddField("rootScale", &rootScale);
    AddField("looping", &looping);
    AddField("zOffset", &zOffset);
    // The vector is registered as two floats through its first one; tint below as four.
    AddField("rootOffset", glm::value_ptr(rootOffset), 2);
    AddField("tint", glm::value_ptr(tint), 4);
}

Component* SkeletonAnim::Clone() const
{
    auto* clone = new SkeletonAnim();
    clone->initNameName = initNameName;
    clone->animSpeed = animSpeed;
    clone->rootScale = rootScale;
    clone->looping = looping;
    clone->zOffset = zOffset;
    clone->rootOffset = rootOffset;
    clone->tint = tint;
    return clone;
}

void SkeletonAnim::PostLoad()
{
    // Loading twice must not leave the first skeleton behind.
    Unload();
    if (skeletonPath.empty())
        return;
    SkeletonData* data = ResourceManager::GetInstance()->Get<SkeletonData>(skeletonPath);
    // The constructor throws if the data did not load; the pointer is then still null from Unload.
    skeleton = new Skeleton(data->skeletonData, data->stateData);
    if (GetOwner() != nullptr)
        skeleton->subscribers.push_back(GetOwner());
}

void SkeletonAnim::Start()
{
    if (GetOwner() != nullptr)
        transform = GetOwner()->RequireComponent<Transform>();
    if (skeleton == nullptr)
        return;
    if (!initNameName.empty())
    {
        skeleton->state->timeScale = animSpeed;
        if (spSkeletonData_findAnimation(skeleton->skeletonData, initNameName.c_str()) != nullptr)
        {
            spAnimationState_addAnimationByName(skeleton->state, Skeleton::kTrack, initNameName.c_str(),
                                                looping ? 1 : 0, 0.0f);
            Advance(0.0f);
        }
    }
    // Position and scale enter the bones only through the world transform, so Advance follows.
    Place();
    Advance(0.0f);
}

void SkeletonAnim::Place()
{
    spSkeleton* pose = skeleton->skeleton;
    // Without a Transform only the scale is set. A translation x of 3 with an offset of -1 gives
    // 2.
    if (transform != nullptr)
    {
        pose->x = transform->translation.x + rootOffset.x;
        pose->y = transform->translation.y + rootOffset.y;
        skeleton->z = transform->zPos + zOffset;
    }
    pose->scaleX = rootScale;
    pose->scaleY = rootScale;
}

void SkeletonAnim::Advance(float dt)
{
    // Order matters: time moves on, the animation writes the local pose, and the bones' world
    // transforms are worked out from it.
    spAnimationState_update(skeleton->state, dt);
    spAnimationState_apply(skeleton->state, skeleton->skeleton);
    spSkeleton_updateWorldTransform(skeleton->skeleton);
}

void SkeletonAnim::PostUpdate(float dt)
{
    if (skeleton == nullptr)
        return;
    // Placed first so the bones use this frame's position, not the last one's.
    Place();
    Advance(dt);
}

void SkeletonAnim::Draw()
{
    if (skeleton != nullptr)
        skeleton->Draw(tint);
}

void SkeletonAnim::DebugDraw()
{
    if (skeleton == nullptr)
        return;
    spBone* root = skeleton->skeleton->root;
    const glm::mat4 world = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(root->worldX, root->worldY, 0.0f)),
                                       glm::vec3(0.1f, 0.1f, 0.0f));
    Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, world, nullptr, nullptr, glm::vec4(1.0f),
                       Renderer::BIND_SHADER | Renderer::BIND_TEXTURE);
    skeleton->DrawBones(root);
}

void SkeletonAnim::Unload()
{
    if (skeleton == nullptr)
        return;
    std::vector<GameObject*>& subscribers = skeleton->subscribers;
    // The owner leaves first, so end events raised by the delete do not reach it.
    const auto found = std::find(subscribers.begin(), subscribers.end(), GetOwner());
    if (found != subscribers.end())
        subscribers.erase(found);
    delete skeleton;
    // Null lets Unload run again, as Play, PostLoad and the destructor may.
    skeleton = nullptr;
}

void SkeletonAnim::DrawEditor()
{
    SerializableObject::DrawEditor();
}

void SkeletonAnim::Play(const PlayData& data)
{
    skeletonPath = data.path;
    Unload();
    PostLoad();
    Start();
    if (skeleton != nullptr)
        skeleton->AddAnimation(initNameName, looping, 0.0f);
    // Set after Start, so they take effect at the next PostUpdate, through Place.
    rootScale = data.rootScale;
    rootOffset = data.rootOffset;
    if (skeleton != nullptr)
    {
        skeleton->AddAnimation(data.name, data.loop, data.delay);
        // Comes last to replace the animSpeed that Start may have set.
        skeleton->state->timeScale = data.speed;
    }
}

} // namespace Halvern
