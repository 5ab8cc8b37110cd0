/*
 * Plays named particle patterns for a game object and emits their particles into its space's
 * ParticleManager. Start finds the manager and transform and connects the play and stop events, so
 * it has to run before Play can create an instance. Play keeps one instance per pattern name;
 * PostUpdate advances the timers of those playing and has SpawnParticle fill in each particle due.
 * SetTexture and SetShader are separate helpers that turn a failed fetch into a warning and null.
 */
#include "ParticleEmitter.h"

#include "Event.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Logger.h"
#include "Particle.h"
#include "ParticleManager.h"
#include "ParticlePattern.h"
#include "Random.h"
#include "ResourceManager.h"
#include "ShaderSource.h"
#include "Space.h"
#include "TextureSource.h"
#include "Transform.h"

#include <algorithm>
#include <exception>
#include <glm/gtc/matrix_transform.hpp>

namespace Halvern
{

ParticleEmitter::ParticleEmitter() : Component("ParticleEmitter") {}

ParticleEmitter::~ParticleEmitter()
{
    // Only the instances are owned here; the patterns they point to belong to the manager's cache.
    for (auto& [name, instance] : instances)
        delete instance;
}

Component* ParticleEmitter::Clone() const
{
    // The copy carries over no instances, manager or connections; its own Start has to set it up.
    return new ParticleEmitter();
}

void ParticleEmitter::Start()
{
    GameObject* owner = GetOwner();
    if (owner == nullptr)
        return;
    if (auto* space = dynamic_cast<Space*>(ObjectSpace::Of(owner)))
        manager = &space->particleManager;
    transform = owner->GetComponent<Transform>();
    EventSystem::Connect(owner, this, "PlayParticlePattern", &ParticleEmitter::OnPlayParticlePattern);
    EventSystem::Connect(owner, this, "StopParticlePattern", &ParticleEmitter::OnStopParticlePattern);
}

void ParticleEmitter::Play(const std::string& name)
{
    // A name played before restarts its one instance instead of adding a second, and its
    // spawnCount runs on.
    auto found = instances.find(name);
    if (found == instances.end())
    {
        if (name == "None" || manager == nullptr)
            return;
        // The manager caches a failed load as null too, so a bad name reads the file only once.
        ParticlePattern* pattern = manager->GetPattern(name);
        if (pattern == nullptr)
            return;
        auto* instance = new PatternInstance();
        instance->pattern = pattern;
        instance->transform = transform;
        // A rate of 20 gives an interval of 0.05. A rate of zero or less keeps the interval
        // PatternInstance starts with.
        if (pattern->spawnRate > 0.0f)
            instance->spawnInterval = 1.0f / pattern->spawnRate;
        // These are copies from the first Play; later changes to the pattern's rate, duration,
        // burst size or looping don't reach this instance.
        instance->duration = pattern->patternDuration;
        instance->particlesPerBurst = pattern->particlesPerBurst;
        instance->looping = pattern->looping;
        found = instances.emplace(name, instance).first;
    }
    PatternInstance& instance = *found->second;
    // The first burst comes at the next PostUpdate.
    instance.spawnTimer = instance.spawnInterval;
    instance.elapsed = 0.0f;
    instance.playing = true;
}

bool ParticleEmitter::HasPattern(const std::string& name) const
{
    return instances.count(name) > 0;
}

void ParticleEmitter::OnPlayParticlePattern(const PlayParticleEvent* event)
{
    // kAll restarts only the patterns already played here; it loads none.
    if (event->pattern != kAll)
    {
        Play(event->pattern);
        return;
    }
    // Unlike Play, the first burst waits one whole interval.
    for (auto& [name, instance] : instances)
    {
        instance->playing = true;
        instance->elapsed = 0.0f;
        instance->spawnTimer = 0.0f;
    }
}

void ParticleEmitter::OnStopParticlePattern(const StopParticleEvent* event)
{
    if (event->pattern == kAll)
    {
        for (auto& [name, instance] : instances)
            instance->playing = false;
        return;
    }
    // A stopped instance stays in the map for the next Play, and particles already emitted live on
    // in the manager.
    const auto found = instances.find(event->pattern);
    if (found != instances.end())
        found->second->playing = false;
}

// Bursts come before dt is added. With an interval of 0.1 and a timer at 0.25, two bursts come and
// about 0.05 is carried over.
void ParticleEmitter::PostUpdate(float dt)
{
    for (auto& [name, instance] : instances)
    {
        if (!instance->playing)
            continue;
        // A long frame spawns every burst it owes, all at this moment's transform.
        while (instance->spawnTimer >= instance->spawnInterval)
        {
            if (instance->pattern != nullptr)
                for (std::uint32_t k = 0; k < instance->particlesPerBurst; ++k)
                {
                    // Past a full pool (or without one) the rest of the burst would only be dropped:
                    // it is counted, so depths and cells go on, but not spawned.
                    if (manager == nullptr || manager->IsFull())
                    {
                        // If the pool fills after 3 of a burst of 10, the other 7 are added here,
                        // so spawnCount still grows by 10.
                        instance->spawnCount += instance->particlesPerBurst - k;
                        break;
                    }
                    Particle particle{};
                    SpawnParticle(*instance, particle);
                    manager->Emit(particle);
                    ++instance->spawnCount;
                }
            const float owed = instance->spawnTimer;
            instance->spawnTimer -= instance->spawnInterval;
            // An interval too small to count down by (a huge or infinite rate)
            // would spin here for ever: one burst a frame then.
            if (instance->spawnTimer == owed)
            {
                instance->spawnTimer = 0.0f;
                break;
            }
        }
        instance->spawnTimer += dt;
        instance->elapsed += dt;
        // Checked after spawning, so a non-looping pattern of duration 0 still gets its first
        // burst from Play. Looping subtracts the duration to keep the overrun: 2.1 of 2 goes on
        // from 0.1.
        if (instance->elapsed >= instance->duration)
        {
            if (instance->looping)
                instance->elapsed -= instance->duration;
            else
                instance->playing = false;
        }
    }
}

// Works in the object's local space and moves to the world at the end. Each behaviour runs right
// after the fields it may adjust are set, so the order matters. The particle must come in zeroed,
// since the offset is added to its position.
void ParticleEmitter::SpawnParticle(const PatternInstance& instance, Particle& out)
{
    ParticlePattern* pattern = instance.pattern;
    const ParticlePattern::Behaviors& behaviors = pattern->behaviors;
    // Without a Transform the emitter stands at the origin, unscaled.
    Transform* t = instance.transform;
    const glm::vec2 objectScale = t ? t->scale : glm::vec2(1.0f);
    const float objectZ = t ? t->zPos : 0.0f;

    out.pattern = pattern;
    out.lifetime = pattern->particleLifetime +
                   globalRandom.Range(-pattern->lifetimeVariance / 2.0f, pattern->lifetimeVariance / 2.0f);
    // A wide variance can reach below zero: a lifetime of 1 with a variance of 3 ranges from -0.5
    // to 2.5. The floor keeps it positive.
    out.lifetime = std::max(out.lifetime, 0.016666668f);
    out.color1 = pattern->color1;
    out.color2 = pattern->color2;
    out.color = glm::vec4(glm::vec3(pattern->color1), 0.0f);
    behaviors.spawnColor(out, &instance);

    // One factor from both axes keeps the pattern's proportions. An object scale of (1, 1) gives
    // 1.5, and (2, 2) gives 3.
    const float k = objectScale.x + 0.5f * objectScale.y;
    out.scale1 = k * pattern->scale1;
    out.scale2 = k * pattern->scale2;
    behaviors.startScale(out, &instance);

    // In radians, as glm::rotate takes it. The variance is the full width, so 0.5 means up to 0.25
    // either way.
    const float angle =
        pattern->angle + globalRandom.Range(-pattern->angleVariance / 2.0f, pattern->angleVariance / 2.0f);
    out.rotation = angle + (t ? t->rotation : 0.0f);
    behaviors.shape(out, &instance);
    // Added before the matrix, so the offset turns and scales with the object.
    out.position += pattern->offset;

    // Each particle a little nearer than the one before, so their order holds.
    const float n = static_cast<float>(instance.spawnCount % 10000);
    // A larger z is farther. Particle 250 stands 0.125 in front of the object with Above and 0.975
    // behind it with Below; n stops at 9999, so Below stays behind.
    switch (pattern->spawnDepth)
    {
    case ParticlePattern::Depth::Above: out.z = objectZ - 0.1f - n * 0.0001f; break;
    case ParticlePattern::Depth::Below: out.z = objectZ + 1.0f - n * 0.0001f; break;
    case ParticlePattern::Depth::UnderSpine:
        // Wraps at 100, so these stay within 0.0099 of the object's depth.
        out.z = objectZ - static_cast<float>(instance.spawnCount % 100) * 0.0001f;
        break;
    }
    behaviors.spawnDirection(out, &instance);
    // Scales the direction just set, so it has to follow spawnDirection.
    out.velocity *= pattern->speed + globalRandom.Range(-pattern->speedVariance / 2.0f, pattern->speedVariance / 2.0f);
    out.rotationSpeed = pattern->rotationSpeed + globalRandom.Range(-pattern->rotationSpeedVariance / 2.0f,
                                                                    pattern->rotationSpeedVariance / 2.0f);
    behaviors.spawnRotation(out, &instance);

    // Into the world: the object's matrix turned by the spawn angle.
    const glm::mat4 objectMatrix = t ? t->GetMatrix() : glm::mat4(1.0f);
    const glm::mat4 m = objectMatrix * glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0.0f, 0.0f, 1.0f));
    out.position = glm::vec2(m * glm::vec4(out.position, out.z, 1.0f));
    // The zero w leaves out the object's translation but keeps its turn and scale.
    out.velocity = glm::vec2(m * glm::vec4(out.velocity, 0.0f, 0.0f));
    // Runs last, so it sees position and velocity in world space.
    behaviors.specialStart(out, &instance);
}

namespace
{
// The resource of the path from the ResourceManager, or null with one of the two warnings.
template <typename T>
T* FetchOrWarn(const std::string& path, const char* emptyPath, const char* failed)
{
    if (path.empty())
    {
        HV_LOG(Logger::WARNING, emptyPath);
        return nullptr;
    }
    try
    {
        // Get reports failure by throwing; callers here get null instead.
        return ResourceManager::GetInstance()->Get<T>(path);
    }
    catch (const std::exception&)
    {
        HV_LOG(Logger::WARNING, failed);
        return nullptr;
    }
}
} // namespace

// Null is a usable result: ParticleManager then draws with the renderer's default texture.
TextureSource* ParticleEmitter::SetTexture(const std::string& path)
{
    return FetchOrWarn<TextureSource>(path, "Tried getting a texture with an empty path in ParticleManager",
                                      "ResourceManager failed to get a texture in ParticleEmitter::SetTexture");
}

ShaderSource* ParticleEmitter::SetShader(const std::string& path)
{
    return FetchOrWarn<ShaderSource>(path, "Tried getting a shader with an empty path in ParticleManager",
                                     "ResourceManager failed to get a shader in ParticleEmitter::SetShader");
}

} // namespace Halvern
