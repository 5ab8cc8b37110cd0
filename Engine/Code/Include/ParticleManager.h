#pragma once

#include "HalvernObject.h"
#include "Particle.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace Halvern
{

class ParticlePattern;
class ShaderSource;
class TextureSource;

// The particle pool of one space. The space initialises it, advances it with
// its own scaled time and draws it after its objects. Particles come in only
// through Emit; the pool is allocated once and never grows.
class ParticleManager : public HalvernObject
{
public:
    static constexpr std::uint32_t kPoolSize = 10000;
    // The most records the update runs each behaviour over at once.
    static constexpr std::uint32_t kRunLength = 64;
    static constexpr const char* kShaderPath = "Assets/Shaders/Particle.hvs";
    static constexpr const char* kPatternFolder = "Assets/ParticlePatterns/";

    ParticleManager();
    // Deletes every pattern it loaded.
    ~ParticleManager() override;

    // Fetches the particle shader.
    void Init() override;
    // Ages every live particle and runs its pattern's seven update behaviours;
    // particles emitted meanwhile are updated in the same pass. Then the dead go.
    void Update(float dt) override;
    // The live particles, farthest (largest z) first, one quad each. At one
    // depth those of one picture go together, each in the order it was
    // emitted, so the order is the same from frame to frame.
    void Draw() override;

    // The cached pattern of that name, loaded on the first request; a name that
    // failed to load stays null and is never read again.
    ParticlePattern* GetPattern(const std::string& name);
    // Reads "Assets/ParticlePatterns/<name>.ptn"; null when it cannot be read.
    ParticlePattern* LoadPattern(const std::string& name);
    // Adds one particle; dropped silently without a pattern or when the pool is full.
    void Emit(const Particle& particle);
    // True when Emit would drop every particle for want of room.
    bool IsFull() const { return liveCount >= kPoolSize; }
    // One textured quad; a null texture (or one without a picture) or shader
    // means the renderer's default.
    void DrawParticle(const glm::vec3& translation, const glm::vec2& scale, float rotation, const glm::vec4& tint,
                      TextureSource* texture, ShaderSource* shader);

    // Drops every live particle at once (a game-state switch).
    void Clear()
    {
        liveCount = 0;
        nextSerial = 0;
    }
    // Puts the live records in drawing order, in place.
    void SortForDrawing();

    // kPoolSize records; 0 .. liveCount - 1 are live, in no particular order.
    std::vector<Particle> pool;
    std::uint32_t liveCount = 0;
    // Owned patterns by name; null records a name that failed to load.
    std::unordered_map<std::string, ParticlePattern*> patternCache;
    // The ResourceManager's; null until Init, or when it could not be had.
    ShaderSource* shader = nullptr;

private:
    // Compaction from the first dead record on.
    void RemoveDead(std::uint32_t from);

    struct SortKey
    {
        float depth;
        const TextureSource* picture;
        std::uint32_t serial;
        std::uint32_t index; // into displaced
    };

    // The next emitted particle's serial.
    std::uint32_t nextSerial = 0;
    // Per slot: written by Emit or the compaction since the last sort.
    std::vector<std::uint8_t> moved;
    // What the sort takes out of the pool, and its keys; as large as the most it took.
    std::vector<Particle> displaced;
    std::vector<SortKey> sortKeys;
};

} // namespace Halvern
