// The update behaviours, each on a single record: t is age / lifetime.

#include "ParticleFixture.h"

#include <cmath>
#include <glm/geometric.hpp>

using namespace Halvern;
using namespace Halvern::Testing;
using P = ParticlePattern;

namespace
{
using Slot = ParticleBehavior P::Behaviors::*;

// A record at t = age / 1 s, one 1/60 s step, between two colours and sizes.
Particle At(float t)
{
    Particle p{};
    // With a lifetime of 1, the age is t itself, so each row can name the point of life it tests
    // directly.
    p.age = t;
    p.lifetime = 1.0f;
    // Half a second is 30 steps of 1/60 s, so the rows that move or turn a record expect 30 times
    // the per-step value: x goes from 1 to 1 + 30 x 0.01 = 1.3, and the rotation from 0.5 to 0.5 +
    // 30 x 0.1 = 3.5.
    p.frameTime = 0.5f;
    p.color1 = glm::vec4(0.2f, 0.4f, 0.6f, 0.2f);
    p.color2 = glm::vec4(1.0f, 0.0f, 0.6f, 1.0f);
    // Differs from both end colours, and no row computes an alpha of 0.37, so a behaviour that
    // should leave the colour or alpha alone can't write to it unnoticed.
    p.color = glm::vec4(0.5f, 0.5f, 0.5f, 0.37f);
    p.position = glm::vec2(1.0f, 1.0f);
    p.velocity = glm::vec2(0.01f, 0.02f);
    p.scale1 = glm::vec2(2.0f, 1.0f);
    p.scale2 = glm::vec2(4.0f, 3.0f);
    // Lies outside the range from scale1 to scale2, so "size none" fails if any blend of the two
    // is written.
    p.scale = glm::vec2(9.0f);
    p.rotation = 0.5f;
    p.rotationSpeed = 0.1f;
    return p;
}

// One row of the table. `choose` sets up the pattern, `slot` picks the single behaviour to call,
// and `before` is both its input and the base of the expected result. An empty `choose` tests what
// the pattern does by default.
struct Case
{
    const char* name;
    std::function<void(P&)> choose;
    // A pointer to member, so that one loop can call any kind of behaviour; the other slots aren't
    // run and can't blur the result.
    Slot slot;
    Particle before;
    std::function<void(Particle&)> expect; // turns `before` into the expected record
};

// Compares the fields that the rows' expectations change. The pattern pointer has to stay out of
// it: the loop sets it on the actual record only.
void Near(const Particle& actual, const Particle& expected)
{
    // Wide enough for float rounding on values of this size, yet well below the smallest change a
    // row expects, the 0.0007 that gravity adds to the velocity.
    constexpr float e = 1e-5f;
    EXPECT_EQ(actual.dead, expected.dead);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(actual.color[k], expected.color[k], e) << "colour " << k;
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_NEAR(actual.position[k], expected.position[k], e) << "position " << k;
        EXPECT_NEAR(actual.velocity[k], expected.velocity[k], e) << "velocity " << k;
        EXPECT_NEAR(actual.scale[k], expected.scale[k], e) << "scale " << k;
    }
    EXPECT_NEAR(actual.rotation, expected.rotation, e);
}
} // namespace

TEST_F(ParticleTest, EveryUpdateBehaviourOnOneRecord)
{
    const float pi = 3.1415927f;
    // Times are picked so that a ramp is caught halfway, where a wrong bound shows. Slow fade in
    // expects 0.5 at 0.4 and at 0.95, which fits a rise over 0.8 and a fall over the last 0.1;
    // slow fade out expects it at 0.025 and 0.55, a rise over 0.05 and a fall over the last 0.9.
    const Case cases[] = {
        // Transparency.
        {"alpha none", [](P& p) { p.transparency = P::AlphaUpdate::None; }, &P::Behaviors::transparency, At(0.5f),
         [](Particle&) {}},
        {"fade 1 to 2", [](P& p) { p.transparency = P::AlphaUpdate::Fade1To2; }, &P::Behaviors::transparency, At(0.5f),
         [](Particle& p) { p.color.a = 0.6f; }},
        {"fade 1 to 2 past the end", [](P& p) { p.transparency = P::AlphaUpdate::Fade1To2; },
         &P::Behaviors::transparency, At(2.0f), [](Particle& p) { p.color.a = 1.0f; }},
        {"fade in", [](P&) {}, &P::Behaviors::transparency, At(0.1f), [](Particle& p) { p.color.a = 0.5f; }},
        {"fade in-out plateau", [](P&) {}, &P::Behaviors::transparency, At(0.5f), [](Particle&) {}},
        {"fade out", [](P&) {}, &P::Behaviors::transparency, At(0.9f), [](Particle& p) { p.color.a = 0.5f; }},
        {"faded out", [](P&) {}, &P::Behaviors::transparency, At(1.5f), [](Particle& p) { p.color.a = 0.0f; }},
        {"slow fade in", [](P& p) { p.transparency = P::AlphaUpdate::SlowFadeIn; }, &P::Behaviors::transparency,
         At(0.4f), [](Particle& p) { p.color.a = 0.5f; }},
        {"slow fade in plateau", [](P& p) { p.transparency = P::AlphaUpdate::SlowFadeIn; }, &P::Behaviors::transparency,
         At(0.85f), [](Particle&) {}},
        {"slow fade in, out", [](P& p) { p.transparency = P::AlphaUpdate::SlowFadeIn; }, &P::Behaviors::transparency,
         At(0.95f), [](Particle& p) { p.color.a = 0.5f; }},
        {"slow fade out, in", [](P& p) { p.transparency = P::AlphaUpdate::SlowFadeOut; }, &P::Behaviors::transparency,
         At(0.025f), [](Particle& p) { p.color.a = 0.5f; }},
        {"slow fade out plateau", [](P& p) { p.transparency = P::AlphaUpdate::SlowFadeOut; },
         &P::Behaviors::transparency, At(0.07f), [](Particle&) {}},
        {"slow fade out", [](P& p) { p.transparency = P::AlphaUpdate::SlowFadeOut; }, &P::Behaviors::transparency,
         At(0.55f), [](Particle& p) { p.color.a = 0.5f; }},
        // sin(pi / 2) = 1: 0.8 + 0.6; not limited to 1.
        {"alpha pulsing", [](P& p) { p.transparency = P::AlphaUpdate::Pulsing; }, &P::Behaviors::transparency,
         At(1.0f / 19.0f), [](Particle& p) { p.color.a = 1.4f; }},
        // Colour, alpha untouched.
        {"colour none", [](P&) {}, &P::Behaviors::colorOverTime, At(0.5f), [](Particle&) {}},
        {"colour 1 to 2", [](P& p) { p.colorOverTime = P::ColorUpdate::Color1To2; }, &P::Behaviors::colorOverTime,
         At(0.25f), [](Particle& p) { p.color = glm::vec4(0.4f, 0.3f, 0.6f, 0.37f); }},
        {"colour 1 to 2 past the end", [](P& p) { p.colorOverTime = P::ColorUpdate::Color1To2; },
         &P::Behaviors::colorOverTime, At(3.0f), [](Particle& p) { p.color = glm::vec4(1.0f, 0.0f, 0.6f, 0.37f); }},
        {"colour pulsing", [](P& p) { p.colorOverTime = P::ColorUpdate::Pulsing; }, &P::Behaviors::colorOverTime,
         At(0.0f), [](Particle& p) { p.color = glm::vec4(0.6f, 0.2f, 0.6f, 0.37f); }},
        // Existence.
        {"alive at the end", [](P&) {}, &P::Behaviors::existence, At(1.0f), [](Particle&) {}},
        {"dead past the end", [](P&) {}, &P::Behaviors::existence, At(1.001f), [](Particle& p) { p.dead = true; }},
        // Movement, 30 steps of 1/60 s.
        {"movement none", [](P&) {}, &P::Behaviors::movement, At(0.5f), [](Particle&) {}},
        {"constant speed", [](P& p) { p.movement = P::PositionUpdate::ConstantSpeed; }, &P::Behaviors::movement,
         At(0.5f), [](Particle& p) { p.position = glm::vec2(1.3f, 1.6f); }},
        {"gravity", [](P& p) { p.movement = P::PositionUpdate::Gravity; }, &P::Behaviors::movement, At(0.5f),
         [](Particle& p) {
             // The pull is applied once per update, not once for each of the 30 steps.
             p.velocity.y = 0.02f - 0.0007f;
             // The position moves by the velocity already changed: 1 + 30 x 0.0193 = 1.579, where
             // the old velocity would give 1.6.
             p.position = glm::vec2(1.3f, 1.0f + 30.0f * (0.02f - 0.0007f));
         }},
        {"anti-gravity", [](P& p) { p.movement = P::PositionUpdate::AntiGravity; }, &P::Behaviors::movement, At(0.5f),
         [](Particle& p) {
             p.velocity.y = 0.02f + 0.0007f;
             p.position = glm::vec2(1.3f, 1.0f + 30.0f * (0.02f + 0.0007f));
         }},
        // cos(0) = 1: 0.2 across the direction of travel.
        {"waves", [](P& p) { p.movement = P::PositionUpdate::Waves; }, &P::Behaviors::movement, At(0.0f),
         [](Particle& p) {
             // The velocity turned a quarter counter-clockwise, at length 1: about (-0.894,
             // 0.447). The record ends near (1.121, 1.689), and its velocity must stay as it was.
             const glm::vec2 across = glm::normalize(glm::vec2(-0.02f, 0.01f));
             p.position = glm::vec2(1.3f, 1.6f) + across * 0.2f;
         }},
        // cos(6 x pi / 6) = -1: three times the step backwards.
        {"orbits", [](P& p) { p.movement = P::PositionUpdate::Orbits; }, &P::Behaviors::movement, At(pi / 6.0f),
         [](Particle& p) { p.position = glm::vec2(1.0f - 0.9f, 1.0f - 1.8f); }},
        {"spirals", [](P& p) { p.movement = P::PositionUpdate::Spirals; }, &P::Behaviors::movement, At(0.5f),
         [](Particle& p) {
             const glm::vec2 v(0.01f, 0.02f);
             const glm::vec2 turned = v + glm::vec2(-0.02f, 0.01f) / glm::length(v) * 0.02f;
             // The sideways push lengthens the vector from about 0.0224 to 0.03; scaling it back
             // keeps the speed, so a spiral only changes direction. The velocity becomes about
             // (-0.0059, 0.0216) and the position about (0.824, 1.647).
             p.velocity = glm::normalize(turned) * glm::length(v);
             p.position += p.velocity * 30.0f;
         }},
        {"waves standing still", [](P& p) { p.movement = P::PositionUpdate::Waves; }, &P::Behaviors::movement,
         [] {
             Particle p = At(0.0f);
             // A zero vector has no direction, and normalizing it would give NaN, which fails
             // every EXPECT_NEAR. At t = 0 the wave is at its full 0.2, so a zero offset can't
             // hide the case.
             p.velocity = glm::vec2(0.0f);
             return p;
         }(),
         [](Particle&) {}},
        {"spirals standing still", [](P& p) { p.movement = P::PositionUpdate::Spirals; }, &P::Behaviors::movement,
         [] {
             Particle p = At(0.0f);
             // Turning divides by the speed, so a speed of zero has to leave the record unchanged.
             p.velocity = glm::vec2(0.0f);
             return p;
         }(),
         [](Particle&) {}},
        // Rotation.
        {"rotation none", [](P&) {}, &P::Behaviors::rotationOverTime, At(0.5f), [](Particle&) {}},
        {"constant rotation", [](P& p) { p.rotationOverTime = P::RotationUpdate::ConstantRotation; },
         &P::Behaviors::rotationOverTime, At(0.5f), [](Particle& p) { p.rotation = 0.5f + 3.0f; }},
        {"facing up and right", [](P& p) { p.rotationOverTime = P::RotationUpdate::MovementDirection; },
         &P::Behaviors::rotationOverTime, At(0.5f), [](Particle& p) { p.rotation = std::atan(2.0f) - 1.5707964f; }},
        {"facing left", [](P& p) { p.rotationOverTime = P::RotationUpdate::MovementDirection; },
         &P::Behaviors::rotationOverTime,
         [] {
             Particle p = At(0.5f);
             // y / x is 0 here just as it is for a record moving right, so the quotient alone
             // can't tell the two apart; the row expects pi - pi / 2, about 1.571.
             p.velocity = glm::vec2(-1.0f, 0.0f);
             return p;
         }(),
         [](Particle& p) { p.rotation = 3.1415927f - 1.5707964f; }},
        {"facing straight down", [](P& p) { p.rotationOverTime = P::RotationUpdate::MovementDirection; },
         &P::Behaviors::rotationOverTime,
         [] {
             Particle p = At(0.5f);
             // With x at 0 the expected angle divides by 0.0001 instead. The result, about
             // -3.14149, is 0.0001 away from -pi, ten times the tolerance, so an exact quarter
             // turn would fail.
             p.velocity = glm::vec2(0.0f, -1.0f);
             return p;
         }(),
         [](Particle& p) { p.rotation = std::atan(-1.0f / 0.0001f) - 1.5707964f; }},
        // Size.
        {"size none", [](P&) {}, &P::Behaviors::sizeOverTime, At(0.5f), [](Particle&) {}},
        {"size 1 to 2", [](P& p) { p.sizeOverTime = P::ScaleUpdate::Size1ToSize2; }, &P::Behaviors::sizeOverTime,
         At(0.25f), [](Particle& p) { p.scale = glm::vec2(2.5f, 1.5f); }},
        {"size 1 to 2 past the end", [](P& p) { p.sizeOverTime = P::ScaleUpdate::Size1ToSize2; },
         &P::Behaviors::sizeOverTime, At(5.0f), [](Particle& p) { p.scale = glm::vec2(4.0f, 3.0f); }},
        // sin(10 x pi / 20) = 1: the end size.
        {"size pulsing", [](P& p) { p.sizeOverTime = P::ScaleUpdate::Pulsing; }, &P::Behaviors::sizeOverTime,
         At(pi / 20.0f), [](Particle& p) { p.scale = glm::vec2(4.0f, 3.0f); }},
        {"special none", [](P&) {}, &P::Behaviors::specialUpdate, At(0.5f), [](Particle&) {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticlePattern* pattern = MakePattern("Case", c.choose);
        Particle actual = c.before;
        actual.pattern = pattern;
        (pattern->behaviors.*c.slot)(actual, nullptr);
        // Starts from the same input, so whatever `expect` doesn't touch must come out unchanged;
        // an empty `expect` demands that no compared field moves.
        Particle expected = c.before;
        c.expect(expected);
        Near(actual, expected);
        // A behaviour works on the record it is given and puts nothing into the pool; even the
        // dead row only sets a flag.
        EXPECT_EQ(manager.liveCount, 0u);
    }
}

// The default transparency on the default colours: black, up from clear to
// opaque and back; an update that comes late keeps the last alpha it set.
TEST_F(ParticleTest, FadeInOutRisesHoldsAndFalls)
{
    ParticlePattern* pattern = MakePattern("Fade");
    Particle p{};
    p.pattern = pattern;
    p.lifetime = 1.0f;
    // The order matters, as one record goes through all the steps: nothing is written between 0.2
    // and 0.8, so the 1 expected at 0.5 is the one set at 0.2. On the slopes, 0.1 / 0.2 and (1 -
    // 0.9) / 0.2 both give 0.5.
    const struct
    {
        float t;
        float alpha;
    } steps[] = {{0.0f, 0.0f}, {0.1f, 0.5f}, {0.2f, 1.0f}, {0.5f, 1.0f}, {0.9f, 0.5f}, {1.0f, 0.0f}};
    for (const auto& step : steps)
    {
        p.age = step.t;
        pattern->behaviors.transparency(p, nullptr);
        EXPECT_NEAR(p.color.a, step.alpha, 1e-5f) << "t " << step.t;
        // Exact, since the transparency behaviour writes alpha alone and the colour is never
        // computed.
        EXPECT_EQ(glm::vec3(p.color), glm::vec3(0.0f));
    }

    // Jumps from 0.1 to 0.7 and so misses the end of the rise: the alpha stays at 0.1 / 0.2 = 0.5
    // instead of reaching 1.
    Particle late{};
    late.pattern = pattern;
    late.lifetime = 1.0f;
    late.age = 0.1f;
    pattern->behaviors.transparency(late, nullptr);
    late.age = 0.7f; // the first update past 0.2
    pattern->behaviors.transparency(late, nullptr);
    EXPECT_NEAR(late.color.a, 0.5f, 1e-6f) << "the alpha of the last update below 0.2";
    // Its first update already falls on the plateau, so no earlier alpha exists to hold and the
    // initial 0 remains.
    Particle never{};
    never.pattern = pattern;
    never.lifetime = 1.0f;
    never.age = 0.5f;
    pattern->behaviors.transparency(never, nullptr);
    EXPECT_EQ(never.color.a, 0.0f) << "none before: still clear";
}
