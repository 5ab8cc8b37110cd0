// 100 ship skeletons playing their idle in the main space, drawn through the
// space manager into a real GL context; needs a display (Xvfb). Run from the
// repository root:
//
//   build/bin/BenchSkeletonDraw
//
// BM_Skeletons/OurCode is a whole frame (every skeleton advanced and posed,
// the space's draw with one mesh upload and draw per visible slot, tint pass,
// composite) with the GL entry points swapped for empty stand-ins: our own CPU
// time. The goal is 20 us a skeleton ("per_skeleton"). BM_Skeletons/Driver
// is the same frame waited for with glFinish: the wall time with llvmpipe.
// BM_SkeletonDraw/OurCode is the skeletons' draws alone, without the update or
// the space's passes.

#include "BenchGL.h"
#include "GameObject.h"
#include "SkeletonAnim.h"
#include "Transform.h"

#include <benchmark/benchmark.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Halvern;

namespace
{
constexpr int kSkeletons = 100;
constexpr float kStep = 1.0f / 60.0f;

// The window, the main space and its ships, made once for every benchmark.
struct World : Bench::MainSpaceWindow
{
    World()
    {
        for (int i = 0; i < kSkeletons; ++i)
        {
            auto* object = new GameObject("Ship" + std::to_string(i));
            const float x = -4.5f + static_cast<float>(i % 10);
            const float y = -2.5f + 5.0f * static_cast<float>(i / 10) / 9.0f;
            object->AddComponent(new Transform({x, y}, {1.0f, 1.0f}, 0.0f, static_cast<float>(i % 7)));
            auto* anim = new SkeletonAnim();
            anim->skeletonPath = "Assets/Skeletons/Ship/Ship.skeleton";
            anim->initNameName = "idle";
            anim->rootScale = 0.25f;
            object->AddComponent(anim);
            space->AddObject(object);
            anims.push_back(anim);
        }
        manager->Update(0.0f);
        if (anims.front()->skeleton == nullptr)
            throw std::runtime_error("Run from the repository root: the ship skeleton is needed");
        // Every ship at another point of its idle.
        for (int i = 0; i < kSkeletons; ++i)
            anims[i]->PostUpdate(0.02f * static_cast<float>(i));
    }

    std::vector<SkeletonAnim*> anims;
};

World& TheWorld()
{
    static World world;
    return world;
}

void Frame(World& world)
{
    world.manager->Update(kStep);
    world.manager->Draw();
}

void Count(benchmark::State& state)
{
    state.counters["skeletons"] = kSkeletons;
    // Seconds a skeleton ("4.5u" is 4.5 us).
    state.counters["per_skeleton"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSkeletons,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SkeletonsDriver(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state)
    {
        Frame(world);
        glFinish();
    }
    Count(state);
}

// The work with empty GL entry points, those of mesh uploads included.
template <typename Work>
void OurCode(benchmark::State& state, Work work)
{
    World& world = TheWorld();
    glFinish();
    Bench::NoDriver stubs;
    stubs.Swap(glad_glBindBuffer, [](GLenum, GLuint) {});
    stubs.Swap(glad_glBufferSubData, [](GLenum, GLintptr, GLsizeiptr, const void*) {});
    stubs.Swap(glad_glBufferData, [](GLenum, GLsizeiptr, const void*, GLenum) {});
    for (auto _ : state)
        work(world);
    Count(state);
}

void BM_SkeletonsOurCode(benchmark::State& state)
{
    OurCode(state, Frame);
}

void BM_SkeletonDrawOurCode(benchmark::State& state)
{
    OurCode(state, [](World& world) {
        for (SkeletonAnim* anim : world.anims)
            anim->Draw();
    });
}
} // namespace

BENCHMARK(BM_SkeletonsDriver)->Name("BM_Skeletons/Driver")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SkeletonsOurCode)->Name("BM_Skeletons/OurCode")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SkeletonDrawOurCode)->Name("BM_SkeletonDraw/OurCode")->Unit(benchmark::kMillisecond)->UseRealTime();
