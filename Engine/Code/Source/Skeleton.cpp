/*
 * Wraps a Spine skeleton and its animation state and draws them through the Renderer. The
 * constructor builds both from loaded data it does not own, with one Mesh per slot; animations go
 * onto one track, and advancing the state changes the pose that Draw reads. Draw walks the slots
 * in draw order, turns each region or mesh attachment into vertices and submits it with its atlas
 * texture. Starts and ends of animations come back through the static listener and go to
 * subscribers as events.
 */
#include "Skeleton.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "Logger.h"
#include "Mesh.h"
#include "Renderer.h"
#include "TextureSource.h"

#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

namespace Halvern
{

namespace
{
constexpr int kDrawFlags = Renderer::BIND_SHADER | Renderer::BIND_TEXTURE;
constexpr glm::vec4 kBoneColour(1.0f, 0.0f, 0.0f, 1.0f);
constexpr float kBoneDepth = -3.0f;
constexpr float kSlotStep = 0.01f;

// The texture source the attachment's atlas page was given, or null.
TextureSource* PageOf(void* region)
{
    if (region == nullptr)
        return nullptr;
    // The pointer must be the atlas region that Spine's atlas loader puts in rendererObject.
    const spAtlasPage* page = static_cast<spAtlasRegion*>(region)->page;
    return page != nullptr ? static_cast<TextureSource*>(page->rendererObject) : nullptr;
}

glm::vec4 Times(const spColor& a, const spColor& b)
{
    return glm::vec4(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}
} // namespace

Skeleton::Skeleton(spSkeletonData* skeletonData, spAnimationStateData* stateData) : skeletonData(skeletonData)
{
    HV_LOG(Logger::INFO, "Creating a skeleton rig");
    if (skeletonData == nullptr || stateData == nullptr)
    {
        // A SkeletonData whose Load failed has nothing to build from.
        const char* text = "Attempted to create a Spine skeleton without loaded skeleton data.";
        HV_LOG(Logger::ERROR, text);
        throw std::logic_error(text);
    }
    skeleton = spSkeleton_create(skeletonData);
    if (skeleton == nullptr)
    {
        HV_LOG(Logger::ERROR, "Failed to create a Spine skeleton.");
        throw std::runtime_error("Failed to create a Spine skeleton.");
    }
    state = spAnimationState_create(stateData);
    if (state == nullptr)
    {
        HV_LOG(Logger::ERROR, "Failed to create the animation state for the Spine skeleton.");
        // No destructor runs when a constructor throws, so the skeleton is released here.
        spSkeleton_dispose(skeleton);
        throw std::runtime_error("Failed to create the animation state for the Spine skeleton.");
    }
    for (int i = 0; i < skeleton->slotsCount; ++i)
        meshes.push_back(new Mesh({}, {}));
    worldVertices.resize(kWorldVertexFloats);

    // Gives the bones world positions before the first animation is applied.
    spSkeleton_updateWorldTransform(skeleton);
    for (int i = 0; i < skeleton->slotsCount; ++i)
    {
        spAttachment* attachment = skeleton->slots[i]->attachment;
        if (attachment != nullptr && attachment->type == SP_ATTACHMENT_MESH)
            spMeshAttachment_updateUVs(reinterpret_cast<spMeshAttachment*>(attachment));
    }
    state->listener = &Skeleton::OnAnimationStateEvent;
    // Spine calls a plain function, so the object travels in rendererObject; it must stay at this
    // address while the state lives.
    state->rendererObject = this;
}

Skeleton::~Skeleton()
{
    for (Mesh* mesh : meshes)
        delete mesh;
    spAnimationState_clearListenerNotifications(state);
    // Clearing tracks can raise end events for whoever still subscribes, so it runs while state
    // and skeleton are whole.
    spAnimationState_clearTracks(state);
    spAnimationState_dispose(state);
    spSkeleton_dispose(skeleton);
}

void Skeleton::AddAnimation(const std::string& name, bool loop, float delay)
{
    // An unknown name is dropped silently, before it reaches the queue.
    if (spSkeletonData_findAnimation(skeletonData, name.c_str()) == nullptr)
        return;
    // Queued behind what the track holds; with a delay of 0 Spine starts it as the entry before
    // ends, less any mix time.
    spAnimationState_addAnimationByName(state, kTrack, name.c_str(), loop ? 1 : 0, delay);
    // Zero time moves nothing on but lets a first entry pose the skeleton at once.
    spAnimationState_update(state, 0.0f);
    spAnimationState_apply(state, skeleton);
    spSkeleton_updateWorldTransform(skeleton);
}

void Skeleton::OnAnimationStateEvent(spAnimationState* state, spEventType type, spTrackEntry* entry, spEvent* event)
{
    (void)event;
    if (type != SP_ANIMATION_START && type != SP_ANIMATION_END)
        return;
    auto* self = static_cast<Skeleton*>(state->rendererObject);
    if (self == nullptr || entry == nullptr || entry->animation == nullptr)
        return;
    // Phase 0 is a start and 1 an end; Spine's other events returned above.
    const int phase = type == SP_ANIMATION_START ? 0 : 1;
    // A subscriber may unsubscribe while it is told: walk a copy.
    const std::vector<GameObject*> told = self->subscribers;
    for (GameObject* subscriber : told)
        EventSystem::Send(subscriber, new AnimStateUpdate("AnimStateUpdate", entry->animation->name, phase));
}

void Skeleton::Draw(const glm::vec4& tint)
{
    const spColor& skeletonColour = skeleton->color;
    // A sprite before may have left a sprite-sheet cell on the default shader.
    if (Renderer::glLoaded)
        Renderer::ResetFrameUniforms();
    for (int i = 0; i < skeleton->slotsCount; ++i)
    {
        // The index is a place in the draw order, so a mesh is not tied to one slot and is
        // refilled on each pass.
        spSlot* slot = skeleton->drawOrder[i];
        spAttachment* attachment = slot->attachment;
        if (attachment == nullptr)
            continue;
        // Colours multiply: slot alpha 0.5 on skeleton alpha 0.5 gives 0.25. The tint goes to
        // DrawMesh apart.
        const glm::vec4 colour = Times(slot->color, skeletonColour);
        TextureSource* texture = nullptr;
        Mesh* mesh = meshes[static_cast<std::size_t>(i)];
        mesh->vertices.clear();
        mesh->indices.clear();
        if (attachment->type == SP_ATTACHMENT_REGION)
        {
            auto* region = reinterpret_cast<spRegionAttachment*>(attachment);
            spRegionAttachment_computeWorldVertices(region, slot->bone, worldVertices.data(), 0, 2);
            // Each corner takes two floats, x and y. V is flipped, so 0.25 becomes 0.75.
            for (int k = 0; k < 4; ++k)
                mesh->vertices.push_back(Vertex{colour, glm::vec3(worldVertices[2 * k], worldVertices[2 * k + 1], 0.0f),
                                                glm::vec2(region->uvs[2 * k], 1.0f - region->uvs[2 * k + 1])});
            // Two triangles share the edge from corner 0 to corner 2.
            mesh->indices = {0, 1, 2, 2, 3, 0};
            texture = PageOf(region->rendererObject);
        }
        else if (attachment->type == SP_ATTACHMENT_MESH)
        {
            auto* meshAttachment = reinterpret_cast<spMeshAttachment*>(attachment);
            // Counts floats, not vertices: 8 means four points.
            const int length = meshAttachment->super.worldVerticesLength;
            // An attachment an animation switched to has not had its page coordinates yet.
            if (meshAttachment->uvs == nullptr)
                spMeshAttachment_updateUVs(meshAttachment);
            // Drawn whole: the buffer grows to the biggest mesh met.
            if (static_cast<std::size_t>(length) > worldVertices.size())
                worldVertices.resize(static_cast<std::size_t>(length));
            spVertexAttachment_computeWorldVertices(&meshAttachment->super, slot, 0, length, worldVertices.data(), 0,
                                                    2);
            for (int k = 0; k < length / 2; ++k)
                mesh->vertices.push_back(
                    Vertex{colour, glm::vec3(worldVertices[2 * k], worldVertices[2 * k + 1], 0.0f),
                           glm::vec2(meshAttachment->uvs[2 * k], 1.0f - meshAttachment->uvs[2 * k + 1])});
            mesh->indices.assign(meshAttachment->triangles, meshAttachment->triangles + meshAttachment->trianglesCount);
            texture = PageOf(meshAttachment->rendererObject);
        }
        else
            continue;
        if (texture == nullptr)
            continue;
        mesh->Update();
        // Later slots get a lower depth: with z at -1, index 5 lies at -1.05. Skipped slots still
        // use up their step.
        const glm::mat4 world =
            glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, z - kSlotStep * static_cast<float>(i)));
        Renderer::DrawMesh(mesh, Renderer::FILL, world, texture, nullptr, tint, kDrawFlags);
    }
}

void Skeleton::DrawBones(spBone* bone)
{
    if (bone == nullptr)
        return;
    // The a and c terms are the bone's world x axis, so the line shows direction and scale, not
    // the bone's length.
    Renderer::DrawLine(glm::vec3(bone->worldX, bone->worldY, kBoneDepth),
                       glm::vec3(bone->worldX + bone->a, bone->worldY + bone->c, kBoneDepth), 2.0f, kBoneColour,
                       kDrawFlags);
    const glm::mat4 world = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(bone->worldX, bone->worldY, 0.0f)),
                                       glm::vec3(0.1f, 0.1f, 0.0f));
    Renderer::DrawMesh(Renderer::quadMesh, Renderer::OUTLINE, world, nullptr, nullptr, kBoneColour, kDrawFlags);
    // Recursion covers the whole subtree and ends at childless bones.
    for (int i = 0; i < bone->childrenCount; ++i)
        DrawBones(bone->children[i]);
}

} // namespace Halvern
