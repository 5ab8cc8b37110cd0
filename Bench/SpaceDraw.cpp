// A game state of 2000 sprites drawn through the space manager (update, the
// spaces' draw, tint pass, Chromatic, composite) into a real GL context; needs a
// display (Xvfb). Run from the repository root:
//
//   build/bin/BenchSpaceDraw
//
// BM_Frame/Driver is a whole frame, waited for with glFinish: our code plus the
// GL driver (llvmpipe renders on worker threads, so read its wall time). BM_Frame/
// OurCode is the same frame with the GL entry points the frame calls swapped for
// empty stand-ins: what is left is our own CPU time (submission, matrices,
// uniform names, sorting, the object walk). The driver's share is the difference.

#include "BenchGL.h"
#include "GameObject.h"
#include "Renderer.h"
#include "Space.h"
#include "SpaceManager.h"
#include "Sprite.h"
#include "Transform.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Halvern;

namespace
{
constexpr int kSprites = 2000;

// The window, the main space and its sprites, made once for every benchmark.
struct World
{
    World()
    {
        for (int i = 0; i < kSprites; ++i)
        {
            auto* object = new GameObject("Sprite" + std::to_string(i));
            const float x = -4.8f + 9.6f * static_cast<float>(i % 50) / 49.0f;
            const float y = -2.7f + 5.4f * static_cast<float>(i / 50) / 39.0f;
            object->AddComponent(new Transform({x, y}, {0.25f, 0.25f}, 0.0f, static_cast<float>(i % 7)));
            // Half with a texture source of their own, half with the space's default.
            auto* sprite = new Sprite(i % 2 == 0 ? "Assets/Textures/White.hvt" : "");
            sprite->tint = glm::vec4((i % 3) / 2.0f, (i % 5) / 4.0f, 1.0f, 1.0f);
            object->AddComponent(sprite);
            space->AddObject(object);
        }
        manager->Update(0.0f);
    }

    Bench::MainSpaceWindow main;
    SpaceManager* manager = main.manager;
    Space* space = main.space;
};

World& TheWorld()
{
    static World world;
    return world;
}

void Frame(World& world)
{
    world.manager->Update(1.0f / 60.0f);
    // Every object's depth stays; re-sorting each frame is the worst case.
    world.space->depthOrderDirty = true;
    world.manager->Draw();
}

void BM_FrameDriver(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state)
    {
        Frame(world);
        glFinish();
    }
    state.counters["sprites"] = kSprites;
}

void BM_FrameOurCode(benchmark::State& state)
{
    World& world = TheWorld();
    glFinish();
    Bench::NoDriver stubs;
    for (auto _ : state)
        Frame(world);
    state.counters["sprites"] = kSprites;
}
} // namespace

BENCHMARK(BM_FrameDriver)->Name("BM_Frame/Driver")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameOurCode)->Name("BM_Frame/OurCode")->Unit(benchmark::kMillisecond)->UseRealTime();
