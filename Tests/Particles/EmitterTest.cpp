// The emitter's timing: when bursts fall due, how runs end and loop, and the
// play and stop requests by name.

#include "ParticleFixture.h"

#include "ComponentFactory.h"
#include "Event.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Space.h"
#include "SpaceManager.h"

#include <glm/geometric.hpp>
#include <vector>

using namespace Halvern;
using namespace Halvern::Testing;
using P = ParticlePattern;

namespace
{
enum class Do
{
    Frame,   // PostUpdate(dt)
    Play,    // Play("Timed")
    PlayAll, // "PlayParticlePattern" "All"
    StopAll, // "StopParticlePattern" "All"
    Stop,    // "StopParticlePattern" "Timed"
};

struct Step
{
    Do what;
    float dt = 0.0f;
    int bursts = 0; // in this frame
    bool playing = true;
};

Step Frame(float dt, int bursts, bool playing = true)
{
    return Step{Do::Frame, dt, bursts, playing};
}
} // namespace

class EmitterTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        emitter.manager = &manager;
        emitter.transform = &transform;
    }

    void Apply(const Step& step)
    {
        switch (step.what)
        {
        case Do::Frame: emitter.PostUpdate(step.dt); break;
        case Do::Play: emitter.Play("Timed"); break;
        case Do::PlayAll: {
            const PlayParticleEvent all("PlayParticlePattern", "All");
            emitter.OnPlayParticlePattern(&all);
            break;
        }
        case Do::StopAll: {
            const StopParticleEvent all("StopParticlePattern", "All");
            emitter.OnStopParticlePattern(&all);
            break;
        }
        case Do::Stop: {
            const StopParticleEvent one("StopParticlePattern", "Timed");
            emitter.OnStopParticlePattern(&one);
            break;
        }
        }
    }

    ParticleEmitter emitter;
};

TEST_F(EmitterTest, BurstsFallDueByTheTable)
{
    const Step play{Do::Play};
    const struct
    {
        const char* name;
        float rate;
        float duration;
        bool looping;
        std::vector<Step> steps;
    } cases[] = {
        {"one burst for half a second at once a second",
         1.0f,
         0.5f,
         false,
         {play, Frame(0.1f, 1), Frame(0.1f, 0), Frame(0.1f, 0), Frame(0.1f, 0), Frame(0.1f, 0, false),
          Frame(1.0f, 0, false), Frame(1.0f, 0, false)}},
        {"a rate of 0 bursts once a second",
         0.0f,
         10.0f,
         false,
         {play, Frame(0.25f, 1), Frame(0.25f, 0), Frame(0.25f, 0), Frame(0.25f, 0), Frame(0.25f, 1), Frame(0.5f, 0),
          Frame(0.5f, 0), Frame(0.25f, 1)}},
        {"a run of 0 bursts once and stops", 4.0f, 0.0f, false, {play, Frame(0.1f, 1, false), Frame(1.0f, 0, false)}},
        {"a looping run of 0 never stops",
         4.0f,
         0.0f,
         true,
         {play, Frame(0.25f, 1), Frame(0.25f, 1), Frame(10.0f, 1), Frame(0.0f, 40)}},
        {"a looping run starts again at its end",
         2.0f,
         1.0f,
         true,
         {play, Frame(0.5f, 1), Frame(0.5f, 1), Frame(0.5f, 1), Frame(0.5f, 1), Frame(0.5f, 1)}},
        {"a long frame owes several bursts",
         10.0f,
         5.0f,
         false,
         {play, Frame(0.35f, 1), Frame(0.0f, 3), Frame(0.0f, 0)}},
        {"playing again restarts the run",
         1.0f,
         1.5f,
         false,
         {play, Frame(0.1f, 1), Frame(0.1f, 0), play, Frame(1.0f, 1), Frame(0.4f, 1), Frame(0.1f, 0, false)}},
        {"a stop by name, then playing again",
         4.0f,
         5.0f,
         false,
         {play, Frame(0.25f, 1), Step{Do::Stop}, Frame(0.25f, 0, false), Frame(1.0f, 0, false), play, Frame(0.25f, 1)}},
        {"all stop, then all play after one interval",
         4.0f,
         5.0f,
         false,
         {play, Frame(0.25f, 1), Step{Do::StopAll}, Frame(1.0f, 0, false), Step{Do::PlayAll}, Frame(0.125f, 0),
          Frame(0.125f, 0), Frame(0.0f, 1)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        delete emitter.instances["Timed"];
        emitter.instances.erase("Timed");
        MakePattern("Timed", [&](P& p) {
            p.spawnRate = c.rate;
            p.patternDuration = c.duration;
            p.looping = c.looping;
            p.particlesPerBurst = 3;
            p.particleLifetime = 100.0f;
        });
        manager.Clear();
        int frame = 0;
        for (const Step& step : c.steps)
        {
            const std::uint32_t before = manager.liveCount;
            Apply(step);
            if (step.what != Do::Frame)
                continue;
            ++frame;
            ASSERT_TRUE(emitter.HasPattern("Timed"));
            const ParticleEmitter::PatternInstance& instance = *emitter.instances["Timed"];
            EXPECT_EQ(manager.liveCount - before, 3u * step.bursts) << "frame " << frame;
            EXPECT_EQ(instance.spawnCount, manager.liveCount) << "frame " << frame;
            EXPECT_EQ(instance.playing, step.playing) << "frame " << frame;
        }
    }
}

TEST_F(EmitterTest, WhatLeavesTheEmitterAsItIs)
{
    MakePattern("Timed");
    // "All" with nothing played yet, a stop for a name never played, "None" and a missing pattern.
    Apply(Step{Do::PlayAll});
    const StopParticleEvent unknown("StopParticlePattern", "Never");
    emitter.OnStopParticlePattern(&unknown);
    emitter.Play("None");
    LogCapture capture(2);
    emitter.Play("Missing");
    EXPECT_NE(capture.Text().find("EXCEPTION: Tried to read a particle pattern file that isn't available."),
              std::string::npos);
    EXPECT_TRUE(emitter.instances.empty());

    // Before it has started, an emitter has no manager to ask.
    ParticleEmitter unstarted;
    unstarted.Play("Timed");
    EXPECT_FALSE(unstarted.HasPattern("Timed"));
    unstarted.PostUpdate(1.0f);
    EXPECT_EQ(manager.liveCount, 0u);

    // A clone starts empty.
    emitter.Play("Timed");
    std::unique_ptr<Component> clone(emitter.Clone());
    auto* copy = dynamic_cast<ParticleEmitter*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "ParticleEmitter");
    EXPECT_TRUE(copy->instances.empty());
    EXPECT_EQ(copy->manager, nullptr);
}

TEST_F(EmitterTest, AStopByNameLeavesTheOtherPatternsPlaying)
{
    MakePattern("A");
    MakePattern("B");
    emitter.Play("A");
    emitter.Play("B");
    const StopParticleEvent stopA("StopParticlePattern", "A");
    emitter.OnStopParticlePattern(&stopA);
    EXPECT_FALSE(emitter.instances["A"]->playing);
    EXPECT_TRUE(emitter.instances["B"]->playing);
    // A play event by name is Play: the first burst at once.
    const PlayParticleEvent playA("PlayParticlePattern", "A");
    emitter.OnPlayParticlePattern(&playA);
    emitter.PostUpdate(0.0f);
    EXPECT_EQ(emitter.instances["A"]->spawnCount, 1u);
    EXPECT_EQ(emitter.instances["B"]->spawnCount, 1u);
}

// Bursts into a full pool are dropped by the manager, but the instance counts
// them, so depths and cells go on from where they would be.
TEST_F(EmitterTest, BurstsIntoAFullPoolStillCount)
{
    ParticlePattern* pattern = MakePattern("Timed", [](P& p) {
        p.particlesPerBurst = 4;
        p.particleLifetime = 100.0f;
    });
    Particle filler{};
    filler.pattern = pattern;
    for (std::uint32_t i = 0; i < ParticleManager::kPoolSize; ++i)
        manager.Emit(filler);
    emitter.Play("Timed");
    emitter.PostUpdate(0.1f);
    EXPECT_EQ(emitter.instances["Timed"]->spawnCount, 4u);
    EXPECT_EQ(manager.liveCount, ParticleManager::kPoolSize);
}

// A burst larger than the pool stops when the pool is full, with the particles that fitted:
// four billion would otherwise cost minutes of one frame.
TEST_F(EmitterTest, ABurstLargerThanThePoolStopsWhenThePoolIsFull)
{
    ParticlePattern* pattern = MakePattern("Timed", [](P& p) {
        p.particlesPerBurst = 4000000000u;
        p.particleLifetime = 100.0f;
    });
    Particle filler{};
    filler.pattern = pattern;
    for (std::uint32_t i = 0; i < ParticleManager::kPoolSize - 3; ++i)
        manager.Emit(filler);
    emitter.Play("Timed");
    emitter.PostUpdate(0.1f);
    EXPECT_EQ(manager.liveCount, ParticleManager::kPoolSize);
    EXPECT_EQ(emitter.instances["Timed"]->spawnCount, 4000000000u);
    for (std::uint32_t i = ParticleManager::kPoolSize - 3; i < ParticleManager::kPoolSize; ++i)
        EXPECT_EQ(manager.pool[i].lifetime, 100.0f) << "a spawned particle, not the filler, at " << i;
}

// The emitter as the game has it: made by the factory from a game-state file,
// started by its space, played by events sent to its object; the space updates
// the particles and a game-state switch drops them all.
class EmitterSpaceTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        ComponentFactory::GetInstance()->Load();
        spaces->Init();
    }
    void TearDown() override
    {
        spaces->Shutdown();
        ParticleTest::TearDown();
    }

    SpaceManager* spaces = SpaceManager::GetInstance();
};

TEST_F(EmitterSpaceTest, EventsPlayPatternsIntoTheSpaceAndASwitchDropsEveryParticle)
{
    Space* space = spaces->CreateSpace(SpaceRequest{"MainSpace", "Emitters", nullptr, SpacePlacement::Front});
    spaces->Update(0.0f);
    GameObject* torch = space->FindObject("Torch");
    ASSERT_NE(torch, nullptr);
    auto* emitter = torch->GetComponent<ParticleEmitter>();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->manager, &space->particleManager);

    EventSystem::Send(torch, new PlayParticleEvent("PlayParticlePattern", "Puff"));
    ASSERT_TRUE(emitter->HasPattern("Puff"));
    spaces->Update(0.1f);
    ParticleManager& particles = space->particleManager;
    ASSERT_EQ(particles.liveCount, 2u);
    EXPECT_FLOAT_EQ(particles.pool[0].age, 0.1f) << "updated in the frame they were spawned";
    EXPECT_FLOAT_EQ(particles.pool[0].z, 0.4f);
    for (int i = 0; i < 4; ++i)
        spaces->Update(0.1f);
    EXPECT_EQ(particles.liveCount, 4u) << "a second burst at 0.25 s, none after the half second";

    EventSystem::Send(torch, new StopParticleEvent("StopParticlePattern", "All"));
    EXPECT_FALSE(emitter->instances["Puff"]->playing);

    space->SetNextGameState("Empty");
    spaces->Update(0.1f);
    EXPECT_EQ(particles.liveCount, 0u);
}

// Multispawn's copies go into the space's pool while the emitter spawns, before
// the particles' update, and are moved in that same frame like the particle itself.
TEST_F(EmitterSpaceTest, MultispawnCopiesAreUpdatedInTheFrameTheyAreSpawned)
{
    Space* space = spaces->CreateSpace(SpaceRequest{"MainSpace", "Emitters", nullptr, SpacePlacement::Front});
    spaces->Update(0.0f);
    GameObject* torch = space->FindObject("Torch");
    ASSERT_NE(torch, nullptr);
    torch->GetComponent<ParticleEmitter>()->Play("Fan");
    spaces->Update(0.1f);
    ParticleManager& particles = space->particleManager;
    ASSERT_EQ(particles.liveCount, 16u);
    for (std::uint32_t i = 0; i < particles.liveCount; ++i)
    {
        const Particle& p = particles.pool[i];
        EXPECT_FLOAT_EQ(p.age, 0.1f);
        // 0.1 a step for six steps from the torch at (1, 2).
        EXPECT_NEAR(glm::distance(p.position, glm::vec2(1.0f, 2.0f)), 0.6f, 1e-5f) << "particle " << i;
    }
}
