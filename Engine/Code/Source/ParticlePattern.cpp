#include "ParticlePattern.h"

#include "Particle.h"
#include "ParticleManager.h"
#include "Random.h"
#include "Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace Halvern
{

namespace
{
using Instance = ParticleEmitter::PatternInstance;
using P = ParticlePattern;

constexpr float kDegree = 0.017453292f;

// One step of globalRandom as a number from 0 to 1.
float Unit()
{
    return globalRandom.Range(0.0f, 1.0f);
}

float Rand(float lo, float hi)
{
    return globalRandom.Range(lo, hi);
}

// A random direction angle, one step.
float Theta()
{
    return Unit() * 360.0f * kDegree;
}

glm::vec2 Direction(float theta)
{
    return glm::vec2(std::cos(theta), std::sin(theta));
}

// How far through its life the particle is. A record without a lifetime
// (emitted by hand) counts as at its end rather than dividing by zero.
[[gnu::always_inline]] inline float LifeFraction(const Particle& p)
{
    return p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
}

[[gnu::always_inline]] inline float Clamp01(float t)
{
    return std::clamp(t, 0.0f, 1.0f);
}

// The unit vector of v into `out`; a zero-length or non-finite v leaves `out` as it is.
void SetUnit(glm::vec2 v, glm::vec2& out)
{
    const float length = glm::length(v);
    if (length > 0.0f && std::isfinite(length))
        out = v / length;
}

void Nothing(Particle&, const Instance*) {}

// --- Spawn shapes: position and the direction of travel (held in velocity). ---

void ShapePoint(Particle& p, const Instance*)
{
    p.position = glm::vec2(0.0f);
    p.velocity = Direction(Theta());
}

void ShapeLine(Particle& p, const Instance*)
{
    const float w = p.pattern->spawnAreaSize.x;
    p.velocity = glm::vec2(0.0f, 1.0f);
    p.position.x = Rand(-w / 2.0f, w / 2.0f);
}

void ShapeEllipseBorder(Particle& p, const Instance*)
{
    const glm::vec2 half = p.pattern->spawnAreaSize / 2.0f;
    const float theta = Theta();
    p.position = glm::vec2(half.x * std::cos(theta), half.y * std::sin(theta));
    p.velocity = Direction(theta);
}

// Up to three candidates from the spawn rectangle, the first inside the
// ellipse taken; else a point on the border.
void ShapeEllipseFill(Particle& p, const Instance* instance)
{
    const glm::vec2 half = p.pattern->spawnAreaSize / 2.0f;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const float x = Rand(-half.x, half.x);
        const float y = Rand(-half.y, half.y);
        // (x / a)^2 + (y / b)^2 <= 1, multiplied out so a flat ellipse divides by nothing.
        if (x * x * half.y * half.y + y * y * half.x * half.x <= half.x * half.x * half.y * half.y)
        {
            p.position = glm::vec2(x, y);
            p.velocity = Direction(Theta());
            return;
        }
    }
    ShapeEllipseBorder(p, instance);
}

// A point on one of the four edges, the horizontal ones picked in proportion
// to the emitter's width; travelling outwards.
void ShapeBoxBorder(Particle& p, const Instance* instance)
{
    const glm::vec2 size = p.pattern->spawnAreaSize;
    const glm::vec2 half = size / 2.0f;
    const glm::vec2 objectScale = instance->transform ? instance->transform->scale : glm::vec2(1.0f);
    const float u1 = Unit();
    const float u2 = Unit();
    const float sum = objectScale.x + objectScale.y;
    // No shape to pick an edge of: the particle stays at the centre, unmoving.
    if (sum == 0.0f)
        return;
    const float g = objectScale.x / sum;
    if (g >= u1)
    {
        const float x = -half.x + size.x * u2;
        const float across = half.x != 0.0f ? x / half.x : 0.0f;
        const bool top = g / 2.0f >= u1;
        p.position = glm::vec2(x, top ? half.y : -half.y);
        SetUnit(glm::vec2(across, top ? 1.0f : -1.0f), p.velocity);
    }
    else
    {
        const float y = -half.y + size.y * u2;
        const float across = half.y != 0.0f ? y / half.y : 0.0f;
        const bool right = u1 >= 1.0f - (1.0f - g) / 2.0f;
        p.position = glm::vec2(right ? half.x : -half.x, y);
        SetUnit(glm::vec2(right ? 1.0f : -1.0f, across), p.velocity);
    }
}

void ShapeBoxFill(Particle& p, const Instance*)
{
    const glm::vec2 half = p.pattern->spawnAreaSize / 2.0f;
    const float x = Rand(-half.x, half.x);
    const float y = Rand(-half.y, half.y);
    p.position = glm::vec2(x, y);
    p.velocity = Direction(Theta());
}

// Eight cells of a 3 x 3 grid in a fixed order, one per spawned particle, so
// neighbouring spawns do not pile up.
void ShapeNonOverlappingBox(Particle& p, const Instance* instance)
{
    static constexpr float kX[8] = {0.0f, 1.5f, 0.0f, 1.0f, 2.0f, 0.5f, 2.0f, 1.0f};
    static constexpr float kY[8] = {0.25f, 1.0f, 1.75f, 0.0f, 1.75f, 1.0f, 0.25f, 2.0f};
    const glm::vec2 size = p.pattern->spawnAreaSize;
    const std::uint32_t j = instance->spawnCount % 8;
    const float x = Rand(0.0f, size.x / 6.0f) - size.x / 2.0f + kX[j] * size.x / 3.0f;
    const float y = Rand(0.0f, size.y / 6.0f) - size.y / 2.0f + kY[j] * size.y / 3.0f;
    p.position = glm::vec2(x, y);
    p.velocity = Direction(Theta());
}

// --- The other spawn behaviours. ---

void DirectionConstant(Particle& p, const Instance*)
{
    p.velocity = glm::vec2(0.0f, 1.0f);
}

void DirectionRandom(Particle& p, const Instance*)
{
    p.velocity = Direction(Theta());
}

void RotationRandom(Particle& p, const Instance*)
{
    p.rotation = Theta();
}

void ScaleSquare(Particle& p, const Instance*)
{
    p.scale1 = glm::vec2((p.scale1.x + p.scale1.y) / 2.0f);
    p.scale2 = glm::vec2((p.scale2.x + p.scale2.y) / 2.0f);
}

// From half to twice the size, evenly on a logarithmic scale.
void ScaleRandom(Particle& p, const Instance*)
{
    static const float kLowest = std::log(0.5f);
    static const float kHighest = std::log(2.0f);
    const float f = std::exp(kLowest + (kHighest - kLowest) * Unit());
    p.scale1 *= f;
    p.scale2 *= f;
}

// Fifteen more of the same particle in random directions; the emitter emits
// the particle itself.
void Multispawn(Particle& p, const Instance*)
{
    ParticleManager* manager = p.pattern->manager;
    if (manager == nullptr)
        return;
    const float speed = glm::length(p.velocity);
    for (int k = 0; k < 15; ++k)
    {
        Particle copy = p;
        copy.velocity = Direction(Theta()) * speed;
        manager->Emit(copy);
    }
}

// --- Transparency. ---

void AlphaFade1To2(Particle& p, const Instance*)
{
    p.color.a = p.color1.a + (p.color2.a - p.color1.a) * Clamp01(LifeFraction(p));
}

// Up over the first `in` of the life, down over the `fall` from `out`; between
// the two the alpha keeps what the last update before set.
[[gnu::always_inline]] inline void FadeUpAndDown(Particle& p, float in, float out, float fall)
{
    const float t = LifeFraction(p);
    if (t <= in)
        p.color.a = Clamp01(t / in);
    else if (t >= out)
        p.color.a = 1.0f - Clamp01((t - out) / fall);
}

void AlphaFadeInOut(Particle& p, const Instance*)
{
    FadeUpAndDown(p, 0.2f, 0.8f, 0.2f);
}

void AlphaSlowFadeIn(Particle& p, const Instance*)
{
    FadeUpAndDown(p, 0.8f, 0.9f, 0.1f);
}

void AlphaSlowFadeOut(Particle& p, const Instance*)
{
    FadeUpAndDown(p, 0.05f, 0.1f, 0.9f);
}

void AlphaPulsing(Particle& p, const Instance*)
{
    const float t = LifeFraction(p);
    p.color.a = std::sin(t * 3.141593f * 9.5f) * (p.color2.a - p.color1.a) + (p.color1.a + p.color2.a) * 0.5f;
}

// --- Colour. ---

[[gnu::always_inline]] inline void SetRgb(Particle& p, float f)
{
    const glm::vec4 mixed = p.color1 + (p.color2 - p.color1) * f;
    p.color = glm::vec4(mixed.r, mixed.g, mixed.b, p.color.a);
}

void ColorColor1To2(Particle& p, const Instance*)
{
    SetRgb(p, Clamp01(LifeFraction(p)));
}

void ColorPulsing(Particle& p, const Instance*)
{
    SetRgb(p, 0.5f * (1.0f + std::sin(LifeFraction(p) * 3.14f * 10.0f)));
}

// --- Existence. ---

void ExistenceDefault(Particle& p, const Instance*)
{
    p.dead = p.age > p.lifetime;
}

// --- Movement. ---

[[gnu::always_inline]] inline void MoveConstantSpeed(Particle& p, const Instance*)
{
    p.position += p.velocity * p.frameTime * 60.0f;
}

// The pull is per update, whatever its length.
void MoveGravity(Particle& p, const Instance* instance)
{
    p.velocity.y -= 0.0007f;
    MoveConstantSpeed(p, instance);
}

void MoveAntiGravity(Particle& p, const Instance* instance)
{
    p.velocity.y += 0.0007f;
    MoveConstantSpeed(p, instance);
}

// Straight on, swaying sideways; a particle that does not move does not sway.
void MoveWaves(Particle& p, const Instance* instance)
{
    MoveConstantSpeed(p, instance);
    const float length = glm::length(p.velocity);
    if (length == 0.0f)
        return;
    const glm::vec2 across = glm::vec2(-p.velocity.y, p.velocity.x) / length;
    p.position += across * p.scale1.x * 0.1f * std::cos(LifeFraction(p) * 20.0f);
}

void MoveOrbits(Particle& p, const Instance*)
{
    p.position += p.velocity * 3.0f * std::cos(LifeFraction(p) * 6.0f) * p.frameTime * 60.0f;
}

// Turns the velocity a little each update, keeping its speed.
void MoveSpirals(Particle& p, const Instance* instance)
{
    const float length = glm::length(p.velocity);
    if (length > 0.0f)
    {
        const glm::vec2 turned = p.velocity + glm::vec2(-p.velocity.y, p.velocity.x) / length * p.scale1.x * 0.01f;
        const float turnedLength = glm::length(turned);
        if (turnedLength > 0.0f)
            p.velocity = turned / turnedLength * length;
    }
    MoveConstantSpeed(p, instance);
}

// --- Rotation. ---

void RotateConstant(Particle& p, const Instance*)
{
    p.rotation += p.rotationSpeed * p.frameTime * 60.0f;
}

// The quad's up axis along the direction of travel.
void RotateMovementDirection(Particle& p, const Instance*)
{
    const glm::vec2 v = p.velocity;
    if (v.x != 0.0f)
        p.rotation = std::atan(v.y / v.x) + (v.x < 0.0f ? 3.1415927f : 0.0f) - 1.5707964f;
    else
        p.rotation = std::atan(v.y / (v.x + 0.0001f)) - 1.5707964f;
}

// --- Size. ---

void SizeSize1ToSize2(Particle& p, const Instance*)
{
    p.scale = p.scale1 + (p.scale2 - p.scale1) * Clamp01(LifeFraction(p));
}

void SizePulsing(Particle& p, const Instance*)
{
    p.scale = p.scale1 + (p.scale2 - p.scale1) * 0.5f * (1.0f + std::sin(LifeFraction(p) * 10.0f));
}

// --- Special. ---

// Leaves a fading copy of the particle where it is now, drawn just behind it.
void Trail(Particle& p, const Instance*)
{
    ParticleManager* manager = p.pattern->manager;
    if (manager == nullptr)
        return;
    Particle mark = p;
    mark.pattern = manager->GetPattern(ParticlePattern::kTrailPattern);
    mark.age = 0.0f;
    mark.lifetime = 0.5f;
    mark.color1 = glm::vec4(glm::vec3(p.color), 1.0f);
    mark.color2 = glm::vec4(glm::vec3(p.color), 0.0f);
    mark.velocity = glm::vec2(0.0f);
    mark.z = p.z + 0.001f;
    mark.scale1 = p.scale;
    mark.scale2 = p.scale;
    mark.rotationSpeed = 0.0f;
    manager->Emit(mark);
}

// The behaviour of an enumeration value from a table in value order; a value
// outside the table does nothing.
template <typename E, std::size_t N>
ParticleBehavior Pick(E value, const ParticleBehavior (&table)[N])
{
    const auto index = static_cast<std::size_t>(value);
    return index < N ? table[index] : &Nothing;
}

// An update behaviour on each record of a run, inlined into one loop.
template <ParticleBehavior Behavior>
void OverRun(Particle* first, Particle* last)
{
    for (; first != last; ++first)
        Behavior(*first, nullptr);
}

// An update behaviour in both forms.
struct UpdateEntry
{
    ParticleBehavior one;
    ParticleRunBehavior run;
};

template <ParticleBehavior Behavior>
constexpr UpdateEntry Both()
{
    return UpdateEntry{Behavior, &OverRun<Behavior>};
}

template <typename E, std::size_t N>
void Pick(E value, const UpdateEntry (&table)[N], ParticleBehavior& one, ParticleRunBehavior& run)
{
    const auto index = static_cast<std::size_t>(value);
    const UpdateEntry entry = index < N ? table[index] : Both<&Nothing>();
    one = entry.one;
    run = entry.run;
}
} // namespace

ParticlePattern::ParticlePattern() : SerializableObject("ParticlePattern")
{
    AddField("ParticleLifetime", &particleLifetime);
    AddField("LifetimeVariance", &lifetimeVariance);
    AddField("Color1", glm::value_ptr(color1), 4);
    AddField("Color2", glm::value_ptr(color2), 4);
    AddField("Offset", glm::value_ptr(offset), 2);
    AddField("Angle", &angle);
    AddField("AngleVariance", &angleVariance);
    AddField("Speed", &speed);
    AddField("SpeedVariance", &speedVariance);
    AddField("Scale1", glm::value_ptr(scale1), 2);
    AddField("Scale2", glm::value_ptr(scale2), 2);
    AddField("RotationSpeed", &rotationSpeed);
    AddField("RotationSpeedVariance", &rotationSpeedVariance);
    AddField("SpawnRate", &spawnRate);
    AddField("SpawnAreaSize", glm::value_ptr(spawnAreaSize), 2);
    AddField("PatternDuration", &patternDuration);
    AddField("ParticlesPerBurst", &particlesPerBurst);
    AddField("Looping", &looping);
    AddField("Spawn Depth", &spawnDepth);
    AddField("Spawn Color", &spawnColor);
    AddField("Spawn Direction", &spawnDirection);
    AddField("Spawn Rotation", &spawnRotation);
    AddField("ScaleStart", &scaleStart);
    AddField("Shape", &shape);
    AddField("SpecialStart", &specialStart);
    AddField("Shape Type", &shapeType);
    AddField("Transparency", &transparency);
    AddField("Color Over Time", &colorOverTime);
    AddField("ExistenceUpdate", &existenceUpdate);
    AddField("Movement", &movement);
    AddField("Rotation Over Time", &rotationOverTime);
    AddField("Size Over Time", &sizeOverTime);
    AddField("SpecialUpdate", &specialUpdate);
    AddField("TexturePath", &texturePath);
    AddField("ShaderPath", &shaderPath);
}

ParticlePattern::~ParticlePattern() = default;

void ParticlePattern::DrawEditor()
{
    SerializableObject::DrawEditor();
}

void ParticlePattern::OnFieldChanged(SerializeField*)
{
    ChooseBehaviors();
}

void ParticlePattern::ChooseBehaviors()
{
    static constexpr ParticleBehavior kColorStart[] = {&Nothing};
    static constexpr ParticleBehavior kDirectionStart[] = {&Nothing, &DirectionConstant, &DirectionRandom};
    static constexpr ParticleBehavior kRotationStart[] = {&Nothing, &RotationRandom};
    static constexpr ParticleBehavior kScaleStart[] = {&Nothing, &ScaleSquare, &ScaleRandom};
    static constexpr ParticleBehavior kSpecialStart[] = {&Nothing, &Multispawn};
    static constexpr UpdateEntry kAlpha[] = {Both<&Nothing>(),          Both<&AlphaFade1To2>(),
                                             Both<&AlphaFadeInOut>(),   Both<&AlphaSlowFadeIn>(),
                                             Both<&AlphaSlowFadeOut>(), Both<&AlphaPulsing>()};
    static constexpr UpdateEntry kColor[] = {Both<&Nothing>(), Both<&ColorColor1To2>(), Both<&ColorPulsing>()};
    static constexpr UpdateEntry kExistence[] = {Both<&ExistenceDefault>()};
    static constexpr UpdateEntry kMovement[] = {
        Both<&Nothing>(),   Both<&MoveConstantSpeed>(), Both<&MoveGravity>(), Both<&MoveAntiGravity>(),
        Both<&MoveWaves>(), Both<&MoveOrbits>(),        Both<&MoveSpirals>()};
    static constexpr UpdateEntry kRotation[] = {Both<&Nothing>(), Both<&RotateConstant>(),
                                                Both<&RotateMovementDirection>()};
    static constexpr UpdateEntry kSize[] = {Both<&Nothing>(), Both<&SizeSize1ToSize2>(), Both<&SizePulsing>()};
    static constexpr UpdateEntry kSpecialUpdate[] = {Both<&Nothing>(), Both<&Trail>()};

    const bool fill = shapeType == ShapeType::Fill;
    const ParticleBehavior shapes[] = {&ShapePoint, &ShapeLine, fill ? &ShapeEllipseFill : &ShapeEllipseBorder,
                                       fill ? &ShapeBoxFill : &ShapeBoxBorder, &ShapeNonOverlappingBox};

    behaviors.spawnColor = Pick(spawnColor, kColorStart);
    behaviors.shape = Pick(shape, shapes);
    behaviors.spawnDirection = Pick(spawnDirection, kDirectionStart);
    behaviors.startScale = Pick(scaleStart, kScaleStart);
    behaviors.spawnRotation = Pick(spawnRotation, kRotationStart);
    behaviors.specialStart = Pick(specialStart, kSpecialStart);
    Pick(transparency, kAlpha, behaviors.transparency, runs.transparency);
    Pick(colorOverTime, kColor, behaviors.colorOverTime, runs.colorOverTime);
    Pick(existenceUpdate, kExistence, behaviors.existence, runs.existence);
    Pick(movement, kMovement, behaviors.movement, runs.movement);
    Pick(rotationOverTime, kRotation, behaviors.rotationOverTime, runs.rotationOverTime);
    Pick(sizeOverTime, kSize, behaviors.sizeOverTime, runs.sizeOverTime);
    Pick(specialUpdate, kSpecialUpdate, behaviors.specialUpdate, runs.specialUpdate);
}

} // namespace Halvern
