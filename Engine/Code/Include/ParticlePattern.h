#pragma once

#include "EnumNames.h"
#include "ParticleEmitter.h"
#include "SerializableObject.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace Halvern
{

class ParticleManager;
class ShaderSource;
class TextureSource;
struct Particle;

// One behaviour of a pattern on one particle. The six spawn behaviours are
// given the emitter's pattern instance; the update behaviours get null.
using ParticleBehavior = void (*)(Particle& particle, const ParticleEmitter::PatternInstance* instance);
// An update behaviour over consecutive records of one pattern, `first` up to
// `last` (not included): the same function on each in turn, without a call per
// record.
using ParticleRunBehavior = void (*)(Particle* first, Particle* last);

// One kind of particle effect, read from a ".ptn" file: how many particles are
// spawned and how often, where they start, how they look and how they move,
// turn, fade and grow over their lives. Each behaviour enumeration picks one
// behaviour function, once, when the pattern is loaded.
class ParticlePattern : public SerializableObject
{
public:
    enum class Depth
    {
        Above,
        Below,
        UnderSpine,
    };
    enum class ColorStart
    {
        Default,
    };
    enum class DirectionStart
    {
        Default,
        Constant,
        Random,
    };
    enum class RotationStart
    {
        Default,
        Random,
    };
    enum class ScaleStart
    {
        Default,
        Square,
        Random,
    };
    enum class ShapeStart
    {
        Point,
        Line,
        Ellipse,
        Box,
        NonOverlappingBox,
    };
    enum class SpecialStart
    {
        None,
        Multispawn,
    };
    enum class ShapeType
    {
        Border,
        Fill,
    };
    enum class AlphaUpdate
    {
        None,
        Fade1To2,
        FadeInOut,
        SlowFadeIn,
        SlowFadeOut,
        Pulsing,
    };
    enum class ColorUpdate
    {
        None,
        Color1To2,
        Pulsing,
    };
    enum class ExistenceUpdate
    {
        Default,
    };
    enum class PositionUpdate
    {
        None,
        ConstantSpeed,
        Gravity,
        AntiGravity,
        Waves,
        Orbits,
        Spirals,
    };
    enum class RotationUpdate
    {
        None,
        ConstantRotation,
        MovementDirection,
    };
    enum class ScaleUpdate
    {
        None,
        Size1ToSize2,
        Pulsing,
    };
    enum class SpecialUpdate
    {
        None,
        Trail,
    };

    // The chosen behaviour functions; one that has nothing to do is a function
    // that does nothing, never null once chosen.
    struct Behaviors
    {
        ParticleBehavior spawnColor = nullptr;
        ParticleBehavior shape = nullptr;
        ParticleBehavior spawnDirection = nullptr;
        ParticleBehavior startScale = nullptr;
        ParticleBehavior spawnRotation = nullptr;
        ParticleBehavior specialStart = nullptr;
        ParticleBehavior transparency = nullptr;
        ParticleBehavior colorOverTime = nullptr;
        ParticleBehavior existence = nullptr;
        ParticleBehavior movement = nullptr;
        ParticleBehavior rotationOverTime = nullptr;
        ParticleBehavior sizeOverTime = nullptr;
        ParticleBehavior specialUpdate = nullptr;
    };

    // The seven update behaviours over runs of records, chosen with the others.
    struct RunBehaviors
    {
        ParticleRunBehavior transparency = nullptr;
        ParticleRunBehavior colorOverTime = nullptr;
        ParticleRunBehavior existence = nullptr;
        ParticleRunBehavior movement = nullptr;
        ParticleRunBehavior rotationOverTime = nullptr;
        ParticleRunBehavior sizeOverTime = nullptr;
        ParticleRunBehavior specialUpdate = nullptr;
    };

    // The defaults of a pattern file that names nothing; no behaviours chosen yet.
    ParticlePattern();
    ~ParticlePattern() override;

    // The fields' inspector; a change re-chooses the behaviours. Needs an ImGui context.
    void DrawEditor() override;
    void OnFieldChanged(SerializeField* field) override;

    // Fills the behaviour slots (and their run forms) from the enumeration fields.
    void ChooseBehaviors();

    // The name of the pattern that Trail particles leave behind.
    static constexpr const char* kTrailPattern = "EngineTrail";

    float particleLifetime = 0.0f;
    float lifetimeVariance = 0.0f;
    glm::vec4 color1{0.0f};
    glm::vec4 color2{0.0f};
    glm::vec2 offset{0.0f};
    float angle = 0.0f;
    float angleVariance = 0.0f;
    float speed = 0.0f;
    float speedVariance = 0.0f;
    glm::vec2 scale1{0.0f};
    glm::vec2 scale2{0.0f};
    float rotationSpeed = 0.0f;
    float rotationSpeedVariance = 0.0f;
    // Bursts per second.
    float spawnRate = 1.0f;
    // Width and height of the spawn shape.
    glm::vec2 spawnAreaSize{1.0f, 1.0f};
    float patternDuration = 1.0f;
    unsigned int particlesPerBurst = 1;
    bool looping = false;
    Depth spawnDepth = Depth::Above;
    ColorStart spawnColor = ColorStart::Default;
    DirectionStart spawnDirection = DirectionStart::Default;
    RotationStart spawnRotation = RotationStart::Default;
    ScaleStart scaleStart = ScaleStart::Default;
    ShapeStart shape = ShapeStart::Point;
    SpecialStart specialStart = SpecialStart::None;
    ShapeType shapeType = ShapeType::Border;
    AlphaUpdate transparency = AlphaUpdate::FadeInOut;
    ColorUpdate colorOverTime = ColorUpdate::None;
    ExistenceUpdate existenceUpdate = ExistenceUpdate::Default;
    PositionUpdate movement = PositionUpdate::None;
    RotationUpdate rotationOverTime = RotationUpdate::None;
    ScaleUpdate sizeOverTime = ScaleUpdate::None;
    SpecialUpdate specialUpdate = SpecialUpdate::None;
    std::string texturePath;
    // Loaded with the pattern but never drawn with: the manager's shader draws every particle.
    std::string shaderPath;

    Behaviors behaviors;
    RunBehaviors runs;
    // The ResourceManager's; null draws the defaults.
    TextureSource* texture = nullptr;
    ShaderSource* shader = nullptr;
    // The manager that loaded the pattern; Trail and Multispawn emit into it.
    ParticleManager* manager = nullptr;
};

#define HV_PATTERN_ENUM(Type, TypeText, ...)                                                                           \
    template <>                                                                                                        \
    struct EnumNames<ParticlePattern::Type>                                                                            \
    {                                                                                                                  \
        static constexpr const char* typeName = "enum Halvern::ParticlePattern::" TypeText;                            \
        static constexpr EnumName<ParticlePattern::Type> names[] = {__VA_ARGS__};                                      \
    };

HV_PATTERN_ENUM(Depth, "Depth", HV_ENUM_NAME(ParticlePattern::Depth, Above),
                HV_ENUM_NAME(ParticlePattern::Depth, Below), HV_ENUM_NAME(ParticlePattern::Depth, UnderSpine))
HV_PATTERN_ENUM(ColorStart, "ColorStart", HV_ENUM_NAME(ParticlePattern::ColorStart, Default))
HV_PATTERN_ENUM(DirectionStart, "DirectionStart", HV_ENUM_NAME(ParticlePattern::DirectionStart, Default),
                HV_ENUM_NAME(ParticlePattern::DirectionStart, Constant),
                HV_ENUM_NAME(ParticlePattern::DirectionStart, Random))
HV_PATTERN_ENUM(RotationStart, "RotationStart", HV_ENUM_NAME(ParticlePattern::RotationStart, Default),
                HV_ENUM_NAME(ParticlePattern::RotationStart, Random))
HV_PATTERN_ENUM(ScaleStart, "ScaleStart", HV_ENUM_NAME(ParticlePattern::ScaleStart, Default),
                HV_ENUM_NAME(ParticlePattern::ScaleStart, Square), HV_ENUM_NAME(ParticlePattern::ScaleStart, Random))
HV_PATTERN_ENUM(ShapeStart, "ShapeStart", HV_ENUM_NAME(ParticlePattern::ShapeStart, Point),
                HV_ENUM_NAME(ParticlePattern::ShapeStart, Line), HV_ENUM_NAME(ParticlePattern::ShapeStart, Ellipse),
                HV_ENUM_NAME(ParticlePattern::ShapeStart, Box),
                HV_ENUM_NAME(ParticlePattern::ShapeStart, NonOverlappingBox))
HV_PATTERN_ENUM(SpecialStart, "SpecialStart", HV_ENUM_NAME(ParticlePattern::SpecialStart, None),
                HV_ENUM_NAME(ParticlePattern::SpecialStart, Multispawn))
HV_PATTERN_ENUM(ShapeType, "ShapeType", HV_ENUM_NAME(ParticlePattern::ShapeType, Border),
                HV_ENUM_NAME(ParticlePattern::ShapeType, Fill))
HV_PATTERN_ENUM(AlphaUpdate, "AlphaUpdate", HV_ENUM_NAME(ParticlePattern::AlphaUpdate, None),
                HV_ENUM_NAME(ParticlePattern::AlphaUpdate, Fade1To2),
                HV_ENUM_NAME(ParticlePattern::AlphaUpdate, FadeInOut),
                HV_ENUM_NAME(ParticlePattern::AlphaUpdate, SlowFadeIn),
                HV_ENUM_NAME(ParticlePattern::AlphaUpdate, SlowFadeOut),
                HV_ENUM_NAME(ParticlePattern::AlphaUpdate, Pulsing))
HV_PATTERN_ENUM(ColorUpdate, "ColorUpdate", HV_ENUM_NAME(ParticlePattern::ColorUpdate, None),
                HV_ENUM_NAME(ParticlePattern::ColorUpdate, Color1To2),
                HV_ENUM_NAME(ParticlePattern::ColorUpdate, Pulsing))
HV_PATTERN_ENUM(ExistenceUpdate, "ExistenceUpdate", HV_ENUM_NAME(ParticlePattern::ExistenceUpdate, Default))
HV_PATTERN_ENUM(PositionUpdate, "PositionUpdate", HV_ENUM_NAME(ParticlePattern::PositionUpdate, None),
                HV_ENUM_NAME(ParticlePattern::PositionUpdate, ConstantSpeed),
                HV_ENUM_NAME(ParticlePattern::PositionUpdate, Gravity),
                HV_ENUM_NAME(ParticlePattern::PositionUpdate, AntiGravity),
                HV_ENUM_NAME(ParticlePattern::PositionUpdate, Waves),
                HV_ENUM_NAME(ParticlePattern::PositionUpdate, Orbits),
                HV_ENUM_NAME(ParticlePattern::PositionUpdate, Spirals))
HV_PATTERN_ENUM(RotationUpdate, "RotationUpdate", HV_ENUM_NAME(ParticlePattern::RotationUpdate, None),
                HV_ENUM_NAME(ParticlePattern::RotationUpdate, ConstantRotation),
                HV_ENUM_NAME(ParticlePattern::RotationUpdate, MovementDirection))
HV_PATTERN_ENUM(ScaleUpdate, "ScaleUpdate", HV_ENUM_NAME(ParticlePattern::ScaleUpdate, None),
                HV_ENUM_NAME(ParticlePattern::ScaleUpdate, Size1ToSize2),
                HV_ENUM_NAME(ParticlePattern::ScaleUpdate, Pulsing))
HV_PATTERN_ENUM(SpecialUpdate, "SpecialUpdate", HV_ENUM_NAME(ParticlePattern::SpecialUpdate, None),
                HV_ENUM_NAME(ParticlePattern::SpecialUpdate, Trail))

#undef HV_PATTERN_ENUM

} // namespace Halvern
