// Building particles: the pattern's values, its spawn behaviours and the
// emitter's transform, with every random value from globalRandom.

#include "ParticleFixture.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

using namespace Halvern;
using namespace Halvern::Testing;
using P = ParticlePattern;

namespace
{
// A full turn in radians, the upper limit for the random start rotation.
constexpr float kTau = 6.2831855f;

// Compares each field exactly, without a tolerance, because the same draws through the same
// arithmetic must give the same bits. A NaN in a compared field makes two particles differ. A new
// field in Particle has to be added here, or a difference in it goes unnoticed.
testing::AssertionResult Same(const Particle& a, const Particle& b)
{
    const bool same = a.pattern == b.pattern && a.dead == b.dead && a.age == b.age && a.lifetime == b.lifetime &&
                      a.color1 == b.color1 && a.color2 == b.color2 && a.color == b.color && a.position == b.position &&
                      a.velocity == b.velocity && a.z == b.z && a.scale1 == b.scale1 && a.scale2 == b.scale2 &&
                      a.scale == b.scale && a.rotation == b.rotation && a.rotationSpeed == b.rotationSpeed;
    if (same)
        return testing::AssertionSuccess();
    // Prints the positions only; when they look equal, the difference lies in one of the other
    // fields.
    return testing::AssertionFailure() << "positions (" << a.position.x << ", " << a.position.y << ") and ("
                                       << b.position.x << ", " << b.position.y << ")";
}

// Looks at position and velocity, the values worked out from the shape, the direction and the
// object's transform.
bool Finite(const Particle& p)
{
    return std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.velocity.x) &&
           std::isfinite(p.velocity.y);
}

// The spawn area of the shape tests: 2 wide, 1 high.
void Shape(P& p, P::ShapeStart shape, P::ShapeType type)
{
    p.shape = shape;
    p.shapeType = type;
    // Centred on the origin this reaches 1 to each side and 0.5 up and down, the limits used in
    // the checks. With speed 1 the velocity of an unscaled object is the bare unit direction.
    p.spawnAreaSize = glm::vec2(2.0f, 1.0f);
    p.speed = 1.0f;
}
} // namespace

TEST_F(ParticleTest, TheSameSeedSpawnsTheSameParticles)
{
    // Turns on many of the random inputs at once: the spreads, the place in the box, the random
    // size and the random turn. A draw taken from anywhere but globalRandom would make the two
    // runs differ.
    ParticlePattern* pattern = MakePattern("Mixed", [](P& p) {
        p.particleLifetime = 1.0f;
        p.lifetimeVariance = 0.5f;
        p.angleVariance = 1.0f;
        p.speed = 0.1f;
        p.speedVariance = 0.05f;
        p.rotationSpeedVariance = 0.2f;
        p.scale1 = glm::vec2(0.3f, 0.2f);
        p.shape = P::ShapeStart::Box;
        p.scaleStart = P::ScaleStart::Random;
        p.spawnRotation = P::RotationStart::Random;
    });
    Place({1.0f, -1.0f}, {2.0f, 1.0f}, 0.5f, 0.25f);
    // Each run needs both a new seed and a new instance. The spawn count lives in the instance and
    // moves the depth, so reusing one would change z even with equal draws.
    const auto run = [&] {
        globalRandom.SetSeed(kSeed);
        auto instance = InstanceOf(pattern);
        std::vector<Particle> spawned;
        for (int i = 0; i < 50; ++i)
            spawned.push_back(Spawn(instance));
        return spawned;
    };
    const std::vector<Particle> first = run();
    const std::vector<Particle> second = run();
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(Same(first[i], second[i])) << "particle " << i;
    EXPECT_FALSE(Same(first[0], first[1])) << "the draws differ from one particle to the next";
}

// The steps in their order for a point: lifetime, angle, the point's direction,
// speed and turning speed each take one draw, and the transform turned by the
// spawn angle carries offset and direction into the world.
TEST_F(ParticleTest, APointParticleTakesItsDrawsInOrderAndGoesThroughTheTransform)
{
    // The values differ from one another and from the defaults, so a swapped or forgotten one
    // changes the result. A variance is the full width of the spread: 0.4 around a lifetime of 1
    // gives 0.8 to 1.2.
    ParticlePattern* pattern = MakePattern("Point", [](P& p) {
        p.particleLifetime = 1.0f;
        p.lifetimeVariance = 0.4f;
        p.color1 = glm::vec4(1.0f, 0.5f, 0.25f, 0.75f);
        p.color2 = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
        p.offset = glm::vec2(0.5f, 0.0f);
        p.angle = 0.25f;
        p.angleVariance = 0.5f;
        p.speed = 0.1f;
        p.speedVariance = 0.02f;
        p.rotationSpeed = 0.3f;
        p.rotationSpeedVariance = 0.1f;
        p.scale1 = glm::vec2(0.2f, 0.4f);
        p.scale2 = glm::vec2(0.1f, 0.1f);
    });
    Place({1.0f, 2.0f}, {2.0f, 1.0f}, 0.5f, 0.3f);
    auto instance = InstanceOf(pattern);
    const Particle p = Spawn(instance);

    // A second generator with the same seed replays the draws beside the emitter's. The expected
    // values follow from it, without fixed numbers taken from an earlier run.
    Random reference(kSeed);
    const auto u = [&] { return reference.Range(0.0f, 1.0f); };
    // These five statements must stay in this order, since each consumes the next draw. Swapping
    // two of them would give every value concerned the wrong random number.
    const float lifetime = 1.0f + (-0.2f + 0.4f * u());
    const float angle = 0.25f + (-0.25f + 0.5f * u());
    // The direction is drawn in degrees, from 0 to 360, and the last factor, pi / 180, turns it
    // into radians.
    const float theta = u() * 360.0f * 0.017453292f;
    const float speed = 0.1f + (-0.01f + 0.02f * u());
    const float turning = 0.3f + (-0.05f + 0.1f * u());
    // Equal generators after the spawn show that it took exactly five draws. One draw more or
    // fewer would leave this particle right but shift all those spawned after it.
    EXPECT_EQ(globalRandom.y, reference.y) << "five draws in all";

    EXPECT_FLOAT_EQ(p.lifetime, lifetime);
    EXPECT_EQ(p.color1, pattern->color1);
    EXPECT_EQ(p.color2, pattern->color2);
    // The colour keeps the red, green and blue of color1 but starts with alpha 0, whatever alpha
    // color1 has.
    EXPECT_EQ(p.color, glm::vec4(1.0f, 0.5f, 0.25f, 0.0f)) << "the start colour, clear";
    // k = 2 + 0.5 x 1.
    EXPECT_EQ(p.scale1, glm::vec2(0.5f, 1.0f));
    EXPECT_EQ(p.scale2, glm::vec2(0.25f, 0.25f));
    // The particle's own turn adds up the drawn spawn angle and the object's rotation of 0.5.
    EXPECT_FLOAT_EQ(p.rotation, angle + 0.5f);
    EXPECT_FLOAT_EQ(p.rotationSpeed, turning);
    EXPECT_FLOAT_EQ(p.z, 0.3f - 0.1f);
    // Turned by the spawn angle, then the object's matrix: scale (2, 1), turn 0.5, move to (1, 2).
    const auto world = [](glm::vec2 v, float spawnAngle) {
        // The order counts because the scale is uneven: turning before stretching by (2, 1) gives
        // another vector than stretching first. The spawn angle therefore cannot be folded into
        // the object's turn.
        const glm::vec2 turned(std::cos(spawnAngle) * v.x - std::sin(spawnAngle) * v.y,
                               std::sin(spawnAngle) * v.x + std::cos(spawnAngle) * v.y);
        const glm::vec2 scaled(2.0f * turned.x, turned.y);
        return glm::vec2(std::cos(0.5f) * scaled.x - std::sin(0.5f) * scaled.y,
                         std::sin(0.5f) * scaled.x + std::cos(0.5f) * scaled.y);
    };
    // Only the position gets the object's translation added. The velocity below is a direction, so
    // it is turned and stretched but not moved.
    const glm::vec2 position = glm::vec2(1.0f, 2.0f) + world(glm::vec2(0.5f, 0.0f), angle);
    EXPECT_NEAR(p.position.x, position.x, 1e-5f);
    EXPECT_NEAR(p.position.y, position.y, 1e-5f);
    // The speed goes in before the transform, so the object's scale stretches the velocity as
    // well; the particle's final speed need not equal the drawn one.
    const glm::vec2 velocity = world(glm::vec2(std::cos(theta), std::sin(theta)) * speed, angle);
    EXPECT_NEAR(p.velocity.x, velocity.x, 1e-6f);
    EXPECT_NEAR(p.velocity.y, velocity.y, 1e-6f);
    EXPECT_EQ(p.age, 0.0f);
    EXPECT_FALSE(p.dead);
}

// An untouched pattern gives a lifetime of 1/60 s, no speed and a clear black colour.
TEST_F(ParticleTest, TheDefaultsGiveClearBlackParticlesOfOneFrameAndStillDrawEveryValue)
{
    ParticlePattern* pattern = MakePattern("Defaults");
    auto instance = InstanceOf(pattern);
    const Particle p = Spawn(instance);
    EXPECT_EQ(p.lifetime, 0.016666668f);
    EXPECT_EQ(p.color, glm::vec4(0.0f));
    EXPECT_EQ(p.velocity, glm::vec2(0.0f)) << "speed 0";
    EXPECT_FLOAT_EQ(p.z, -0.1f);
    Random reference(kSeed);
    // Five draws, as for the point with its spreads set. Because a spread of zero also consumes
    // its draw, giving a pattern a spread later does not shift the draws behind it.
    for (int draw = 0; draw < 5; ++draw)
        reference.Next();
    EXPECT_EQ(globalRandom.y, reference.y) << "the zero spreads are drawn all the same";
}

// Each row pairs a shape and type with a condition that must hold for every particle spawned. The
// object is neither moved, scaled nor turned, so the world position is also the place in the spawn
// area.
TEST_F(ParticleTest, EachShapePlacesItsParticlesAndAimsThem)
{
    const struct
    {
        const char* name;
        P::ShapeStart shape;
        P::ShapeType type;
        std::function<bool(const Particle&)> holds;
    } cases[] = {
        {"point", P::ShapeStart::Point, P::ShapeType::Border,
         [](const Particle& p) {
             return p.position == glm::vec2(0.0f) && std::abs(glm::length(p.velocity) - 1.0f) < 1e-5f;
         }},
        {"line", P::ShapeStart::Line, P::ShapeType::Border,
         [](const Particle& p) {
             // Exact comparisons are meant: a line particle goes straight up, and only its x is
             // drawn, between -1 and 1.
             return p.velocity == glm::vec2(0.0f, 1.0f) && std::abs(p.position.x) <= 1.0f && p.position.y == 0.0f;
         }},
        {"ellipse border", P::ShapeStart::Ellipse, P::ShapeType::Border,
         [](const Particle& p) {
             // Dividing by the half axes, 1 and 0.5, turns the ellipse into the unit circle, so r
             // is 1 on the rim. The horizontal half axis and the speed are both 1, which makes the
             // velocity's x equal to the position's x.
             const float r = std::hypot(p.position.x / 1.0f, p.position.y / 0.5f);
             return std::abs(r - 1.0f) < 1e-5f && std::abs(p.velocity.x - p.position.x) < 1e-5f;
         }},
        {"ellipse fill", P::ShapeStart::Ellipse, P::ShapeType::Fill,
         [](const Particle& p) {
             return std::hypot(p.position.x / 1.0f, p.position.y / 0.5f) <= 1.0f + 1e-5f &&
                    std::abs(glm::length(p.velocity) - 1.0f) < 1e-5f;
         }},
        {"box fill", P::ShapeStart::Box, P::ShapeType::Fill,
         [](const Particle& p) {
             return std::abs(p.position.x) <= 1.0f && std::abs(p.position.y) <= 0.5f &&
                    std::abs(glm::length(p.velocity) - 1.0f) < 1e-5f;
         }},
        {"box border", P::ShapeStart::Box, P::ShapeType::Border,
         [](const Particle& p) {
             // One coordinate is placed right on the edge, and 1 and 0.5 are exact in a float, so
             // no tolerance is needed.
             const bool onEdge = std::abs(p.position.x) == 1.0f || std::abs(p.position.y) == 0.5f;
             // A positive dot product with the position, measured from the centre, means the
             // particle leaves the box and does not cross it.
             return onEdge && glm::dot(p.velocity, p.position) > 0.0f &&
                    std::abs(glm::length(p.velocity) - 1.0f) < 1e-5f;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticlePattern* pattern = MakePattern(c.name, [&](P& p) { Shape(p, c.shape, c.type); });
        auto instance = InstanceOf(pattern);
        // The fixed seed makes these 200 spawns the same in every run, so a failure at a given
        // index can be repeated.
        for (int i = 0; i < 200; ++i)
        {
            const Particle p = Spawn(instance);
            ASSERT_TRUE(c.holds(p)) << "particle " << i << " at (" << p.position.x << ", " << p.position.y
                                    << ") going (" << p.velocity.x << ", " << p.velocity.y << ")";
        }
    }
}

// Staying inside the ellipse is not enough for a fill, as particles crowded at the rim would do
// that too. This test counts how many land near the middle.
TEST_F(ParticleTest, AFilledEllipseCoversItsMiddleAndABorderOnlyItsRim)
{
    ParticlePattern* pattern = MakePattern("Fill", [](P& p) { Shape(p, P::ShapeStart::Ellipse, P::ShapeType::Fill); });
    auto instance = InstanceOf(pattern);
    int inner = 0;
    for (int i = 0; i < 400; ++i)
    {
        const glm::vec2 at = Spawn(instance).position;
        // Doubling y undoes the 2 to 1 flattening, so the test is for half the radius of a circle.
        if (std::hypot(at.x, at.y * 2.0f) < 0.5f)
            ++inner;
    }
    // Half the radius holds a quarter of the area, so an even spread puts about 100 of the 400
    // here and the rim alone would put none. The limit of 40 leaves wide room for chance.
    EXPECT_GT(inner, 40) << "about a quarter of the area";
}

// The cell follows from the instance's spawn count modulo 8, and the draws only place the particle
// within its cell.
TEST_F(ParticleTest, NonOverlappingBoxesCycleThroughEightCellsWithTheSpawnCount)
{
    const float cellX[8] = {0.0f, 1.5f, 0.0f, 1.0f, 2.0f, 0.5f, 2.0f, 1.0f};
    const float cellY[8] = {0.25f, 1.0f, 1.75f, 0.0f, 1.75f, 1.0f, 0.25f, 2.0f};
    ParticlePattern* pattern = MakePattern("Cells", [](P& p) {
        p.shape = P::ShapeStart::NonOverlappingBox;
        p.spawnAreaSize = glm::vec2(6.0f, 3.0f);
        p.particlesPerBurst = 3; // the cells follow the count, not the bursts
    });
    auto instance = InstanceOf(pattern);
    // Starting at 5, the 20 spawns cover counts 5 to 24. They begin in the middle of the cycle and
    // pass the wrap to cell 0 at 8, 16 and 24.
    instance.spawnCount = 5;
    for (int i = 0; i < 20; ++i)
    {
        // Has to be read before Spawn, which raises the count and would leave the check looking at
        // the next cell.
        const int j = static_cast<int>(instance.spawnCount % 8);
        const Particle p = Spawn(instance);
        // Cells of 1 x 0.5 from (-3 + 2 X, -1.5 + Y).
        const float x0 = -3.0f + cellX[j] * 2.0f, y0 = -1.5f + cellY[j];
        EXPECT_TRUE(p.position.x >= x0 && p.position.x <= x0 + 1.0f) << "cell " << j << " x " << p.position.x;
        EXPECT_TRUE(p.position.y >= y0 && p.position.y <= y0 + 0.5f) << "cell " << j << " y " << p.position.y;
    }
}

// Counts on which edge each particle lands and compares the shares with a ratio of 2 to 1 between
// the long and the short edges.
TEST_F(ParticleTest, ABoxBorderOnAWideObjectPicksTheLongEdgesInProportion)
{
    ParticlePattern* pattern = MakePattern("Border", [](P& p) { Shape(p, P::ShapeStart::Box, P::ShapeType::Border); });
    Place({0.0f, 0.0f}, {2.0f, 1.0f}, 0.0f, 0.0f);
    auto instance = InstanceOf(pattern);
    int top = 0, bottom = 0, left = 0, right = 0;
    const int spawns = 6000;
    for (int i = 0; i < spawns; ++i)
    {
        // Back to the spawn area: the object's scale doubles x.
        const Particle p = Spawn(instance);
        const glm::vec2 local(p.position.x / 2.0f, p.position.y);
        // The object leaves y unscaled, so the height can be compared exactly, while x has been
        // through a scaling and back and gets a tolerance. A particle on a corner counts for the
        // top or bottom, which are tested first.
        if (local.y == 0.5f)
            ++top;
        else if (local.y == -0.5f)
            ++bottom;
        else if (std::abs(local.x - 1.0f) < 1e-6f)
            ++right;
        else if (std::abs(local.x + 1.0f) < 1e-6f)
            ++left;
    }
    // A particle off every edge is counted nowhere, so the sum falls short if even one lands
    // inside.
    EXPECT_EQ(top + bottom + left + right, spawns);
    // The long pair takes 2/3 and the short pair 1/3, each split evenly: 1/3 for the top and 1/6
    // for the left. Over 6000 spawns chance moves a share by about 0.006, so 0.03 is a wide
    // margin.
    EXPECT_NEAR((top + bottom) / float(spawns), 2.0f / 3.0f, 0.03f);
    EXPECT_NEAR(top / float(spawns), 1.0f / 3.0f, 0.03f);
    EXPECT_NEAR(left / float(spawns), 1.0f / 6.0f, 0.03f);
}

// Flat spawn areas and an object scaled to nothing give finite particles.
TEST_F(ParticleTest, ZeroSizedShapesLeaveNoNaN)
{
    // An axis of length zero is where a proportion or a normalised direction can become 0 / 0. The
    // rows flatten the area on one axis or both, or shrink the object itself.
    const struct
    {
        const char* name;
        P::ShapeStart shape;
        P::ShapeType type;
        glm::vec2 area;
        glm::vec2 objectScale;
    } cases[] = {
        {"box border of width 0", P::ShapeStart::Box, P::ShapeType::Border, {0.0f, 1.0f}, {1.0f, 1.0f}},
        {"box border of height 0", P::ShapeStart::Box, P::ShapeType::Border, {1.0f, 0.0f}, {1.0f, 1.0f}},
        {"box border of an unscaled object", P::ShapeStart::Box, P::ShapeType::Border, {1.0f, 1.0f}, {0.0f, 0.0f}},
        {"flat filled ellipse", P::ShapeStart::Ellipse, P::ShapeType::Fill, {0.0f, 1.0f}, {1.0f, 1.0f}},
        {"empty filled ellipse", P::ShapeStart::Ellipse, P::ShapeType::Fill, {0.0f, 0.0f}, {1.0f, 1.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticlePattern* pattern = MakePattern(c.name, [&](P& p) {
            p.shape = c.shape;
            p.shapeType = c.type;
            p.spawnAreaSize = c.area;
            p.speed = 1.0f;
        });
        Place({0.0f, 0.0f}, c.objectScale, 0.0f, 0.0f);
        auto instance = InstanceOf(pattern);
        // Several draws per row, as a bad value may appear only for some edges or angles.
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(Finite(Spawn(instance))) << "particle " << i;
    }
}

// Each row changes one start behaviour on the same base pattern. The unscaled object still
// enlarges particles by 1.5, which the size checks have to include.
TEST_F(ParticleTest, TheStartBehavioursSetDirectionTurnAndSize)
{
    const struct
    {
        const char* name;
        std::function<void(P&)> configure;
        std::function<bool(const Particle&)> holds;
    } cases[] = {
        {"constant direction", [](P& p) { p.spawnDirection = P::DirectionStart::Constant; },
         [](const Particle& p) { return p.velocity == glm::vec2(0.0f, 0.5f); }},
        {"random direction", [](P& p) { p.spawnDirection = P::DirectionStart::Random; },
         [](const Particle& p) { return std::abs(glm::length(p.velocity) - 0.5f) < 1e-5f; }},
        {"random turn", [](P& p) { p.spawnRotation = P::RotationStart::Random; },
         [](const Particle& p) { return p.rotation >= 0.0f && p.rotation <= kTau && p.rotation != 0.25f; }},
        {"square", [](P& p) { p.scaleStart = P::ScaleStart::Square; },
         // k = 1.5; the means 0.3 and 0.15.
         [](const Particle& p) {
             // For the means, 0.3 x 1.5 = 0.45 and 0.15 x 1.5 = 0.225. Width and height are
             // compared exactly, because both must receive the same number.
             return std::abs(p.scale1.x - 0.45f) < 1e-6f && p.scale1.x == p.scale1.y &&
                    std::abs(p.scale2.x - 0.225f) < 1e-6f && p.scale2.x == p.scale2.y;
         }},
        {"random size", [](P& p) { p.scaleStart = P::ScaleStart::Random; },
         [](const Particle& p) {
             // Works the random factor back out of the first width, 0.4 x 1.5 = 0.6 without it.
             // The factor must lie between 0.5 and 2, and the other sizes must give the same one,
             // so a single draw scales the whole particle.
             const float f = p.scale1.x / (1.5f * 0.4f);
             return f >= 0.5f - 1e-6f && f <= 2.0f + 1e-6f && std::abs(p.scale1.y / (1.5f * 0.2f) - f) < 1e-5f &&
                    std::abs(p.scale2.x / (1.5f * 0.1f) - f) < 1e-5f;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The row's change runs last and can override the shared values. It must happen inside
        // this function, because MakePattern chooses the behaviours right after it and a later
        // change of an enumeration would have no effect.
        ParticlePattern* pattern = MakePattern(c.name, [&](P& p) {
            p.speed = 0.5f;
            p.spawnAreaSize = glm::vec2(0.0f);
            p.shape = P::ShapeStart::Line;
            p.scale1 = glm::vec2(0.4f, 0.2f);
            p.scale2 = glm::vec2(0.1f, 0.2f);
            c.configure(p);
        });
        // The angle may be set after the pattern is made, since it is a plain value read at each
        // spawn and selects no behaviour.
        auto instance = InstanceOf(pattern);
        // The spawn angle would turn everything; only the random turn is told from it.
        pattern->angle = c.name == std::string("random turn") ? 0.25f : 0.0f;
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(c.holds(Spawn(instance))) << "particle " << i;
    }
}

// The depth steps down with the instance's count and wraps.
TEST_F(ParticleTest, EachSpawnDepthStepsWithTheCountAndWraps)
{
    // Above starts 0.1 nearer than the object and Below 1 farther, both stepping 0.0001 for each
    // spawn and starting over after 10000. UnderSpine starts at the object's own depth and starts
    // over after 100, so count 10001 gives 1 step and not 10001.
    const struct
    {
        P::Depth depth;
        std::uint32_t n;
        float z;
    } cases[] = {
        {P::Depth::Above, 0, 0.5f - 0.1f},
        {P::Depth::Above, 1, 0.5f - 0.1f - 0.0001f},
        {P::Depth::Above, 9999, 0.5f - 0.1f - 0.9999f},
        {P::Depth::Above, 10000, 0.5f - 0.1f},
        {P::Depth::Below, 0, 1.5f},
        {P::Depth::Below, 10003, 1.5f - 0.0003f},
        {P::Depth::UnderSpine, 0, 0.5f},
        {P::Depth::UnderSpine, 99, 0.5f - 0.0099f},
        {P::Depth::UnderSpine, 100, 0.5f},
        {P::Depth::UnderSpine, 10001, 0.5f - 0.0001f},
    };
    Place({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, 0.5f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << EnumValueName(c.depth) << " " << c.n);
        // The name is the same in each round, so MakePattern deletes the previous pattern. That is
        // fine only because the instance pointing to it ended with its round.
        ParticlePattern* pattern = MakePattern("Depth", [&](P& p) { p.spawnDepth = c.depth; });
        auto instance = InstanceOf(pattern);
        // Setting the count directly reaches the wrap without spawning ten thousand particles
        // first.
        instance.spawnCount = c.n;
        // The tolerance is a hundredth of one step, so a depth that is off by a single count still
        // fails.
        EXPECT_NEAR(Spawn(instance).z, c.z, 1e-6f);
    }
}

// With Multispawn, SpawnParticle itself puts 15 copies into the pool of the pattern's manager. The
// particle it hands back is not among them, and the caller still has to emit it.
TEST_F(ParticleTest, MultispawnEmitsFifteenCopiesInOtherDirectionsAtTheSameSpeed)
{
    ParticlePattern* pattern = MakePattern("Multi", [](P& p) {
        p.specialStart = P::SpecialStart::Multispawn;
        p.speed = 0.2f;
        p.spawnDirection = P::DirectionStart::Constant;
    });
    Place({1.0f, 1.0f}, {1.0f, 1.0f}, 0.0f, 0.0f);
    auto instance = InstanceOf(pattern);
    const Particle p = Spawn(instance);
    ASSERT_EQ(manager.liveCount, 15u);
    // The original goes into slot 15, behind its copies, so the loop checks its position and speed
    // as well. It is left out of the velocity comparison, where it would be compared with itself.
    manager.Emit(p);
    for (std::uint32_t i = 0; i < manager.liveCount; ++i)
    {
        const Particle& copy = manager.pool[i];
        EXPECT_EQ(copy.position, p.position);
        // The copies get new directions but keep the length of the velocity, here 0.2 on an object
        // of scale 1.
        EXPECT_NEAR(glm::length(copy.velocity), 0.2f, 1e-6f);
        if (i < 15)
        {
            EXPECT_NE(copy.velocity, p.velocity);
        }
    }
    EXPECT_EQ(manager.liveCount, 16u);

    // Without a manager the pattern spawns the one particle alone.
    pattern->manager = nullptr;
    // With a manager this spawn would add 15 more and bring the count to 31. The null manager has
    // to be noticed before any copy is emitted.
    Spawn(instance);
    EXPECT_EQ(manager.liveCount, 16u);
}
