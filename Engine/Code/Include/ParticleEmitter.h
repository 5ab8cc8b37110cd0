#pragma once

#include "Component.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Halvern
{

class ParticleManager;
class ParticlePattern;
class PlayParticleEvent;
class ShaderSource;
class StopParticleEvent;
class TextureSource;
class Transform;
struct Particle;

// Plays particle patterns on its object: one instance per pattern name it was
// asked to play, each spawning its due bursts at the object's transform into
// the particle manager of the object's space. Started and stopped by name,
// through Play or the events "PlayParticlePattern" and "StopParticlePattern"
// sent to the object ("All" meaning every instance). No fields of its own.
class ParticleEmitter : public Component
{
public:
    // One pattern playing (or stopped) on this emitter.
    struct PatternInstance
    {
        // The manager's cache owns it.
        ParticlePattern* pattern = nullptr;
        Transform* transform = nullptr;
        // Seconds gathered towards the next burst.
        float spawnTimer = 0.0f;
        float spawnInterval = 1.0f;
        // Seconds since the run started.
        float elapsed = 0.0f;
        float duration = 1.0f;
        std::uint32_t particlesPerBurst = 1;
        // Particles spawned so far; never reset, so depths and cells go on.
        std::uint32_t spawnCount = 0;
        bool playing = false;
        bool looping = false;
    };

    ParticleEmitter();
    // Deletes the instances (not the patterns).
    ~ParticleEmitter() override;

    // A new emitter with no manager, transform or instances.
    Component* Clone() const override;
    // Finds the space's particle manager and the object's Transform, and
    // listens for the play and stop events on its own object.
    void Start() override;
    // Spawns the bursts that fell due, then advances the running instances.
    void PostUpdate(float dt) override;

    // Starts or restarts the pattern of that name; its first burst comes at the
    // next PostUpdate. "None", a pattern that cannot be loaded, or an emitter
    // that has not started leave everything as it is.
    void Play(const std::string& name);
    bool HasPattern(const std::string& name) const;

    // "All" restarts every instance with its first burst one interval away;
    // any other name is Play.
    void OnPlayParticlePattern(const PlayParticleEvent* event);
    // "All" stops every instance; another name stops that one, when there is one.
    void OnStopParticlePattern(const StopParticleEvent* event);

    // Builds one particle of the instance's pattern at its transform into `out`
    // (which starts cleared), drawing its random values from globalRandom.
    static void SpawnParticle(const PatternInstance& instance, Particle& out);
    // The resource of that path, or null with a warning.
    static TextureSource* SetTexture(const std::string& path);
    static ShaderSource* SetShader(const std::string& path);

    static constexpr const char* kAll = "All";

    ParticleManager* manager = nullptr;
    Transform* transform = nullptr;
    std::unordered_map<std::string, PatternInstance*> instances;
};

} // namespace Halvern
