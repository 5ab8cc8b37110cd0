// 10000 live particles, the whole pool of a space. Needs a display (Xvfb) for
// the draws. Run from the repository root:
//
//   build/bin/BenchParticles
//
// BM_Update/Manager is one frame's ParticleManager::Update: seven behaviour
// slots a particle, then the compaction scan. BM_Update/PlainLoop is the same
// arithmetic written out inline over a copy of the same records: the baseline.
// BM_Draw/OurCode is ParticleManager::Draw (the depth sort of shuffled depths,
// then one quad each) with the GL entry points swapped for empty stand-ins: our
// own CPU time. BM_Draw/Driver is the same draw into the space's scene target
// with llvmpipe, waited for with glFinish: the wall time.

#include "BenchGL.h"
#include "Particle.h"
#include "ParticleManager.h"
#include "ParticlePattern.h"
#include "Random.h"
#include "Renderer.h"
#include "Space.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <vector>

using namespace Halvern;

namespace
{
constexpr int kParticles = static_cast<int>(ParticleManager::kPoolSize);
constexpr float kStep = 1.0f / 60.0f;

using P = ParticlePattern;

// A window, the main space and a full pool of particles of one pattern that
// fades in and out, changes colour, falls, turns and shrinks; made once.
struct World
{
    World()
    {

        pattern = particles->GetPattern("Embers");
        if (pattern == nullptr)
            throw std::runtime_error("Run from the repository root: Assets/ParticlePatterns/Embers.ptn is needed");
        pattern->transparency = P::AlphaUpdate::FadeInOut;
        pattern->colorOverTime = P::ColorUpdate::Color1To2;
        pattern->movement = P::PositionUpdate::Gravity;
        pattern->rotationOverTime = P::RotationUpdate::ConstantRotation;
        pattern->sizeOverTime = P::ScaleUpdate::Size1ToSize2;
        pattern->ChooseBehaviors();

        globalRandom.SetSeed("X0W0W040W0W0W");
        for (int i = 0; i < kParticles; ++i)
        {
            Particle p{};
            p.pattern = pattern;
            // Long lives at every stage of them, so none dies while timed.
            p.lifetime = 1.0e6f;
            p.age = p.lifetime * globalRandom.Range(0.0f, 0.8f);
            p.color1 = glm::vec4(1.0f, 0.7f, 0.3f, 1.0f);
            p.color2 = glm::vec4(0.8f, 0.1f, 0.05f, 1.0f);
            p.position = glm::vec2(globalRandom.Range(-5.0f, 5.0f), globalRandom.Range(-2.8f, 2.8f));
            p.velocity = glm::vec2(globalRandom.Range(-0.01f, 0.01f), globalRandom.Range(0.0f, 0.02f));
            p.z = globalRandom.Range(-1.0f, 1.0f);
            p.scale1 = glm::vec2(0.1f);
            p.scale2 = glm::vec2(0.03f);
            p.rotationSpeed = globalRandom.Range(-0.1f, 0.1f);
            particles->Emit(p);
            depths.push_back(p.z);
        }
    }
    // Draw order from scratch: the depths shuffled back to where they were made.
    void ShuffleDepths()
    {
        for (int i = 0; i < kParticles; ++i)
            particles->pool[i].z = depths[i];
    }

    void DrawOnce()
    {
        Renderer::SetView(space->sceneView);
        particles->Draw();
    }

    Bench::MainSpaceWindow main;
    Space* space = main.space;
    ParticleManager* particles = &space->particleManager;
    ParticlePattern* pattern = nullptr;
    std::vector<float> depths;
};

World& TheWorld()
{
    static World world;
    return world;
}

void PerParticle(benchmark::State& state)
{
    state.counters["particles"] = kParticles;
    state.counters["per_particle"] = benchmark::Counter(static_cast<double>(state.iterations()) * kParticles,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_UpdateManager(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state)
    {
        world.particles->Update(kStep);
        benchmark::ClobberMemory();
    }
    if (world.particles->liveCount != ParticleManager::kPoolSize)
        state.SkipWithError("particles died");
    PerParticle(state);
}

float Clamp01(float t)
{
    return std::clamp(t, 0.0f, 1.0f);
}

// FadeInOut, Color1To2, Default existence, Gravity, ConstantRotation and
// Size1ToSize2, inline.
void BM_UpdatePlainLoop(benchmark::State& state)
{
    World& world = TheWorld();
    std::vector<Particle> records(world.particles->pool.begin(), world.particles->pool.end());
    for (auto _ : state)
    {
        for (Particle& p : records)
        {
            p.age += kStep;
            p.frameTime = kStep;
            const float t = p.age / p.lifetime;
            if (t <= 0.2f)
                p.color.a = Clamp01(t / 0.2f);
            else if (t >= 0.8f)
                p.color.a = 1.0f - Clamp01((t - 0.8f) / 0.2f);
            const float f = Clamp01(t);
            const glm::vec4 mixed = p.color1 + (p.color2 - p.color1) * f;
            p.color = glm::vec4(mixed.r, mixed.g, mixed.b, p.color.a);
            p.dead = p.age > p.lifetime;
            p.velocity.y -= 0.0007f;
            p.position += p.velocity * p.frameTime * 60.0f;
            p.rotation += p.rotationSpeed * p.frameTime * 60.0f;
            p.scale = p.scale1 + (p.scale2 - p.scale1) * Clamp01(t);
        }
        benchmark::DoNotOptimize(records.data());
        benchmark::ClobberMemory();
    }
    PerParticle(state);
}

void BM_DrawOurCode(benchmark::State& state)
{
    World& world = TheWorld();
    world.DrawOnce(); // the program and texture exist before the driver goes
    glFinish();
    Bench::NoDriver stubs;
    for (auto _ : state)
    {
        state.PauseTiming();
        world.ShuffleDepths();
        state.ResumeTiming();
        world.DrawOnce();
    }
    PerParticle(state);
}

void BM_DrawDriver(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state)
    {
        state.PauseTiming();
        world.ShuffleDepths();
        state.ResumeTiming();
        world.DrawOnce();
        glFinish();
    }
    PerParticle(state);
}
} // namespace

BENCHMARK(BM_UpdateManager)->Name("BM_Update/Manager")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdatePlainLoop)->Name("BM_Update/PlainLoop")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawOurCode)->Name("BM_Draw/OurCode")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawDriver)->Name("BM_Draw/Driver")->Unit(benchmark::kMillisecond)->UseRealTime();
