#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace Halvern
{

class ParticlePattern;

// One live particle of a space's pool: a plain record, copied whole.
struct Particle
{
    // Its behaviour functions; the manager's pattern cache owns it.
    ParticlePattern* pattern = nullptr;
    // Set by the existence behaviour; removed at the end of the update.
    bool dead = false;
    // The step of the update now running, seconds.
    float frameTime = 0.0f;
    float age = 0.0f;
    float lifetime = 0.0f;
    glm::vec4 color1{0.0f};
    glm::vec4 color2{0.0f};
    // The tint drawn.
    glm::vec4 color{0.0f};
    glm::vec2 position{0.0f};
    // World units per 1/60 s.
    glm::vec2 velocity{0.0f};
    // Depth, also the draw order: the largest first.
    float z = 0.0f;
    glm::vec2 scale1{0.0f};
    glm::vec2 scale2{0.0f};
    // The size drawn.
    glm::vec2 scale{0.0f};
    float rotation = 0.0f;
    // Radians per 1/60 s.
    float rotationSpeed = 0.0f;
    // Given by the manager in emission order: particles at one depth keep it
    // when drawn, so overlapping ones do not trade places from frame to frame.
    std::uint32_t serial = 0;
};

} // namespace Halvern
