#pragma once

#include "Capture.h"
#include "Particle.h"
#include "ParticleEmitter.h"
#include "ParticleManager.h"
#include "ParticlePattern.h"
#include "Random.h"
#include "ResourceManager.h"
#include "Transform.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace Halvern::Testing
{

// The seed every particle test starts globalRandom from.
inline const std::string kSeed = "X0W0W040W0W0W";

// A particle manager of its own, no space and no GL, working in the fixture
// folder whose Assets/ParticlePatterns holds the files the tests read;
// globalRandom starts from the fixed seed.
class ParticleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::current_path(Root() / "Tests/Particles/Fixtures");
        globalRandom.SetSeed(kSeed);
    }
    void TearDown() override
    {
        ResourceManager::GetInstance()->Shutdown();
        globalRandom.SetSeed("Random Seed");
        std::filesystem::current_path(Root());
    }

    static const std::filesystem::path& Root()
    {
        static const std::filesystem::path root = std::filesystem::current_path();
        return root;
    }

    // A pattern of the defaults changed by `configure`, its behaviours chosen,
    // cached (and owned) by the manager under the name.
    ParticlePattern* MakePattern(const std::string& name, const std::function<void(ParticlePattern&)>& configure = {})
    {
        auto* pattern = new ParticlePattern();
        if (configure)
            configure(*pattern);
        pattern->ChooseBehaviors();
        pattern->manager = &manager;
        delete manager.patternCache[name];
        manager.patternCache[name] = pattern;
        return pattern;
    }

    // An instance of the pattern at the fixture's transform.
    ParticleEmitter::PatternInstance InstanceOf(ParticlePattern* pattern)
    {
        ParticleEmitter::PatternInstance instance;
        instance.pattern = pattern;
        instance.transform = &transform;
        return instance;
    }

    // Moves the fixture's transform (no parent: world and local alike).
    void Place(glm::vec2 translation, glm::vec2 scale, float rotation, float z)
    {
        transform.SetTranslation(translation);
        transform.SetScale(scale);
        transform.SetRotation(rotation);
        transform.SetZPos(z);
    }

    Particle Spawn(ParticleEmitter::PatternInstance& instance)
    {
        Particle particle{};
        ParticleEmitter::SpawnParticle(instance, particle);
        ++instance.spawnCount;
        return particle;
    }

    ParticleManager manager;
    // At the origin, unscaled, unturned, at depth 0.
    Transform transform{{0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, 0.0f};
};

} // namespace Halvern::Testing
