// A frame of 100 skeletons of 30 bones and 20 slots (six of them weighted meshes): update, apply, world
// transform and every slot's world vertices, as the engine runs and draws them. The goal is at most
// 10 microseconds a skeleton a frame (goal_us); "per_skeleton" is the figure to hold against it.

#include "spine/extension.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Builds one skeleton export as a JSON string in memory, parses it once with the Spine C runtime,
// and times how long it takes to pose many instances of it. The parsed data and the animation
// state data are shared, while each rig has its own skeleton and animation state. Within a frame,
// animation time feeds the local bone poses, those feed the world transforms, and those feed the
// vertices, so the four calls must keep their order. Setup and disposal stay outside the timed
// loop.
constexpr int skeletons = 100, boneCount = 30, slotCount = 20, meshCount = 6, meshVertices = 24;

// Five arms of six bones from the root; a looping animation turns, moves and scales every bone on eased
// curves and fades two slots.
std::string Export()
{
    std::string bones = "{\"name\":\"b0\"}";
    for (int b = 1; b < boneCount; ++b)
    {
        // Bones 1, 7, 13, 19 and 25 hang from b0 and the others from the bone before them. A
        // parent thus precedes its children, which the reader needs because it looks parents up
        // among the bones already read.
        int parent = (b - 1) % 6 == 0 ? 0 : b - 1;
        bones += ",{\"name\":\"b" + std::to_string(b) + "\",\"parent\":\"b" + std::to_string(parent) +
                 "\",\"x\":" + std::to_string(10 + b) + ",\"rotation\":" + std::to_string(b * 12 % 360) +
                 ",\"length\":20}";
    }
    std::string slots, attachments;
    for (int s = 0; s < slotCount; ++s)
    {
        std::string name = "s" + std::to_string(s);
        // Integer division spreads the slots over the bones: slot 0 gets bone 1, slot 3 bone 5 and
        // slot 19 bone 28. The highest result is 28, so bone + 1, used by the meshes, stays within
        // the 30 bones.
        int bone = 1 + s * 29 / slotCount;
        slots += std::string(s ? "," : "") + "{\"name\":\"" + name + "\",\"bone\":\"b" + std::to_string(bone) +
                 "\",\"attachment\":\"a\"}";
        std::string attachment;
        // Picks slots 0, 3, 6, 9, 12 and 15; slot 18 fails the second test and gets a region.
        if (s % 3 == 0 && s / 3 < meshCount)
        {
            // A strip of vertices, each weighted to its slot's bone and the one below it.
            std::string uvs, vertices, triangles;
            for (int v = 0; v < meshVertices; ++v)
            {
                // Vertices come in pairs sharing one u: v / 2 runs from 0 to 11 and is divided by
                // 11, so u goes from 0 to 1. v % 2 picks the edge of the strip.
                float u = static_cast<float>(v / 2) / (meshVertices / 2 - 1);
                uvs += std::string(v ? "," : "") + std::to_string(u) + "," + std::to_string(v % 2);
                // Nine numbers a vertex: the bone count, then index, x, y and weight for each
                // bone, with x and y in that bone's own space. The weights add up to 1. The reader
                // takes a mesh as weighted because this array's length differs from that of the
                // uvs.
                vertices += std::string(v ? "," : "") + "2," + std::to_string(bone) + "," + std::to_string(u * 40) +
                            "," + std::to_string(v % 2 * 10) + ",0.6," + std::to_string(bone + 1) + "," +
                            std::to_string(u * 40 - 20) + "," + std::to_string(v % 2 * 10) + ",0.4";
                // From the third vertex on, each one closes a triangle with the two before it,
                // which makes 22 triangles.
                if (v >= 2)
                    triangles += std::string(v > 2 ? "," : "") + std::to_string(v - 2) + "," + std::to_string(v - 1) +
                                 "," + std::to_string(v);
            }
            attachment = "{\"type\":\"mesh\",\"uvs\":[" + uvs + "],\"vertices\":[" + vertices + "],\"triangles\":[" +
                         triangles + "],\"hull\":" + std::to_string(meshVertices) + "}";
        }
        else
            attachment = "{\"x\":5,\"width\":30,\"height\":12,\"rotation\":" + std::to_string(s * 7) + "}";
        attachments += std::string(s ? "," : "") + "\"" + name + "\":{\"a\":" + attachment + "}";
    }
    std::string timelines;
    // A numeric curve is the first control point's x; the omitted c2 and c4 default to 0 and 1.
    // The last key of a timeline needs no curve, as no interval follows it.
    const char* ease = ",\"curve\":0.25,\"c3\":0.75";
    // Every bone timeline ends at 2 seconds on its starting value, so the loop wraps without a
    // jump in the pose.
    for (int b = 0; b < boneCount; ++b)
        timelines += std::string(b ? "," : "") + "\"b" + std::to_string(b) + "\":{" + "\"rotate\":[{\"angle\":0" +
                     ease + "},{\"time\":0.5,\"angle\":15" + ease + "},{\"time\":1,\"angle\":-10" + ease +
                     "},{\"time\":2,\"angle\":0}]," + "\"translate\":[{\"x\":0,\"y\":0" + ease +
                     "},{\"time\":1,\"x\":3,\"y\":-2" + ease + "},{\"time\":2,\"x\":0,\"y\":0}]," +
                     "\"scale\":[{\"x\":1,\"y\":1},{\"time\":1,\"x\":1.1,\"y\":0.9}," +
                     "{\"time\":2,\"x\":1,\"y\":1}]}";
    std::string colors = "\"s1\":{\"color\":[{\"color\":\"FFFFFFFF\"},{\"time\":2,\"color\":\"FFFFFF80\"}]},"
                         "\"s2\":{\"color\":[{\"color\":\"FFFFFFFF\"},{\"time\":2,\"color\":\"FF8080FF\"}]}";
    return "{\"skeleton\":{\"spine\":\"3.8.99\"},\"bones\":[" + bones + "],\"slots\":[" + slots +
           "],\"skins\":[{\"name\":\"default\",\"attachments\":{" + attachments +
           "}}],\"animations\":{\"move\":{\"bones\":{" + timelines + "},\"slots\":{" + colors + "}}}}";
}

void PoseSkeletons(benchmark::State& state)
{
    spSkeletonJson* reader = spSkeletonJson_create(nullptr);
    reader->scale = 0.01f;
    spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, Export().c_str());
    if (!data)
    {
        // The message belongs to the reader, so it is reported before the reader is disposed.
        state.SkipWithError(reader->error);
        spSkeletonJson_dispose(reader);
        return;
    }
    spSkeletonJson_dispose(reader);
    spAnimationStateData* stateData = spAnimationStateData_create(data);
    std::vector<spSkeleton*> rigs;
    std::vector<spAnimationState*> states;
    for (int k = 0; k < skeletons; ++k)
    {
        rigs.push_back(spSkeleton_create(data));
        states.push_back(spAnimationState_create(stateData));
        // Track 1 is empty, so the looping entry becomes current at once instead of queueing.
        spAnimationState_addAnimationByName(states.back(), 1, "move", 1, 0);
        spAnimationState_update(states.back(), 0.013f * k); // out of step with each other
    }
    // Room for x and y of the largest attachment, a mesh of 24 vertices; a region fills only 8 of
    // the 48 floats. Each slot overwrites the last one's result.
    std::vector<float> vertices(2 * meshVertices);
    int meshes = 0;
    for (auto _ : state)
    {
        for (int k = 0; k < skeletons; ++k)
        {
            spSkeleton* skeleton = rigs[k];
            spAnimationState_update(states[k], 1.0f / 60);
            spAnimationState_apply(states[k], skeleton);
            spSkeleton_updateWorldTransform(skeleton);
            for (int i = 0; i < skeleton->slotsCount; ++i)
            {
                spSlot* slot = skeleton->drawOrder[i];
                if (!slot->attachment)
                    continue;
                if (slot->attachment->type == SP_ATTACHMENT_REGION)
                    spRegionAttachment_computeWorldVertices(reinterpret_cast<spRegionAttachment*>(slot->attachment),
                                                            slot->bone, vertices.data(), 0, 2);
                else
                {
                    // The export holds only regions and meshes, so this is a mesh, whose struct
                    // begins with its spVertexAttachment.
                    auto* mesh = reinterpret_cast<spVertexAttachment*>(slot->attachment);
                    spVertexAttachment_computeWorldVertices(mesh, slot, 0, mesh->worldVerticesLength, vertices.data(),
                                                            0, 2);
                    ++meshes;
                }
            }
            benchmark::DoNotOptimize(vertices.data());
        }
    }
    // Seconds per skeleton-frame, shown with its unit (e.g. "5.2us"), beside the goal.
    state.counters["per_skeleton"] = benchmark::Counter(static_cast<double>(state.iterations()) * skeletons,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_us"] = 10;
    // Comes to 6 when every mesh slot kept its attachment, which shows that the weighted path was
    // really timed.
    state.counters["meshes_per_skeleton"] =
        static_cast<double>(meshes) / (static_cast<double>(state.iterations()) * skeletons);
    for (int k = 0; k < skeletons; ++k)
    {
        // Instances go before the shared data they point to, and the skeleton data goes last.
        spAnimationState_dispose(states[k]);
        spSkeleton_dispose(rigs[k]);
    }
    spAnimationStateData_dispose(stateData);
    spSkeletonData_dispose(data);
}
// The reported time is for a whole frame of 100 skeletons, so the goal equals 1000 microseconds
// here.
BENCHMARK(PoseSkeletons)->Unit(benchmark::kMicrosecond);

} // namespace

// The runtime's hooks; this program reads nothing from files.
extern "C"
{
    // The runtime declares these three functions and leaves their bodies to the program. They need
    // external C linkage, so they stand outside the unnamed namespace.
    void _spAtlasPage_createTexture(spAtlasPage*, const char*) {}
    void _spAtlasPage_disposeTexture(spAtlasPage*) {}
    char* _spUtil_readFile(const char*, int*)
    {
        return nullptr;
    }
}
