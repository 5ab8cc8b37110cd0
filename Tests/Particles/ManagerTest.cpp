// The pool: emitting, the update pass, compaction, drawing order and the pattern cache.

#include "ParticleFixture.h"

#include "TextureSource.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace Halvern;
using namespace Halvern::Testing;
using P = ParticlePattern;

namespace
{
// A particle of the pattern living `lifetime` seconds, told apart by its id.
Particle Numbered(ParticlePattern* pattern, int id, float lifetime = 10.0f)
{
    // The id travels in rotationSpeed, a field that Emit and the update pass leave unchanged, so a
    // particle can still be recognised after it has moved to another slot. The ids used here stay
    // small enough for a float to hold them exactly.
    Particle p{};
    p.pattern = pattern;
    p.lifetime = lifetime;
    p.rotationSpeed = static_cast<float>(id);
    return p;
}

// Counts how often the part occurs, so a test can demand that a message was logged exactly once.
// The search resumes one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The ids of the live particles in pool order.
std::vector<int> Ids(const ParticleManager& manager)
{
    // Only slots below liveCount are read. The pool keeps its full size at all times, so the slots
    // behind that hold leftovers and not particles.
    std::vector<int> ids;
    for (std::uint32_t i = 0; i < manager.liveCount; ++i)
        ids.push_back(static_cast<int>(manager.pool[i].rotationSpeed));
    return ids;
}
} // namespace

// Emits one particle more than the pool holds, then checks both that the surplus one is dropped
// and that the storage is still the same block.
TEST_F(ParticleTest, TheFullPoolDropsTheNextParticleAndNeverGrows)
{
    ParticlePattern* pattern = MakePattern("Plain");
    ASSERT_EQ(manager.pool.size(), 10000u);
    // Taken before the first Emit: if the vector reallocated on the way, this address would differ
    // even when the size came out the same.
    const Particle* storage = manager.pool.data();
    // The ids run from 0 to 10000. Number 10000 meets a full pool, so slot 9999 must still hold id
    // 9999 and must not have been overwritten by the newcomer.
    for (int i = 0; i < 10001; ++i)
        manager.Emit(Numbered(pattern, i));
    EXPECT_EQ(manager.liveCount, 10000u);
    EXPECT_EQ(manager.pool.size(), 10000u);
    EXPECT_EQ(manager.pool.data(), storage);
    EXPECT_EQ(manager.pool[9999].rotationSpeed, 9999.0f) << "the last one taken";

    Particle none = Numbered(pattern, 1);
    none.pattern = nullptr;
    // Emptying the pool first matters: in a full pool the particle would be turned away for lack
    // of room, and the check would say nothing about the null pattern.
    manager.Clear();
    manager.Emit(none);
    EXPECT_EQ(manager.liveCount, 0u) << "no pattern, no particle";
}

// Emit copies the particle but sets some fields itself: age goes to 0, dead to false and scale to
// scale1. The colour and turning speed come through as given, so a spawner has to fill those in
// beforehand.
TEST_F(ParticleTest, EmitStartsTheParticleAtAgeZeroAndAtItsStartSize)
{
    ParticlePattern* pattern = MakePattern("Plain");
    Particle p = Numbered(pattern, 3);
    // Age, dead and scale get values that Emit has to replace. With the defaults left in, a plain
    // copy would pass as well.
    p.age = 5.0f;
    p.dead = true;
    p.scale1 = glm::vec2(1.0f, 2.0f);
    p.scale = glm::vec2(7.0f);
    p.color = glm::vec4(0.25f);
    manager.Emit(p);
    const Particle& taken = manager.pool[0];
    EXPECT_EQ(taken.age, 0.0f);
    EXPECT_FALSE(taken.dead);
    EXPECT_EQ(taken.scale, glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(taken.color, glm::vec4(0.25f));
    EXPECT_EQ(taken.rotationSpeed, 3.0f);
}

// Particles of every second, third or last slot die; the survivors stay once
// each and no dead one is left below the live count. Two patterns take turns in
// uneven runs, and the pool holds more than one run's worth of either.
TEST_F(ParticleTest, TheUpdateRemovesTheDeadAndKeepsEveryLiveParticleOnce)
{
    // The two patterns change different fields, one the position and the other the rotation, so a
    // particle run with the wrong pattern's behaviours shows up in the checks below.
    ParticlePattern* moving = MakePattern("Moving", [](P& p) { p.movement = P::PositionUpdate::ConstantSpeed; });
    ParticlePattern* turning =
        MakePattern("Turning", [](P& p) { p.rotationOverTime = P::RotationUpdate::ConstantRotation; });
    // Each row picks the ids that die. The rows cover the awkward spots for filling gaps from the
    // end of the pool: nothing to remove, nothing left, a dead last record, a long dead tail that
    // offers no replacement, and gaps spread through both patterns' runs.
    const struct
    {
        const char* name;
        std::function<bool(int)> dies;
    } cases[] = {
        {"none", [](int) { return false; }},
        {"all", [](int) { return true; }},
        {"the last", [](int i) { return i == 299; }},
        {"the last ninety", [](int i) { return i >= 210; }},
        {"every second", [](int i) { return i % 2 == 0; }},
        {"every third and the last", [](int i) { return i % 3 == 1 || i == 299; }},
        {"the first", [](int i) { return i == 0; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.Clear();
        // A multiset and not a set: a survivor copied into two slots must make the comparison fail
        // instead of merging into one entry.
        std::multiset<float> survivors;
        for (int i = 0; i < 300; ++i)
        {
            // Ids 0 to 149 are moving, 150 to 169 turning and 170 to 299 moving again, so the runs
            // are 150, 20 and 130 long. A dying particle lives 0.05 s, less than the single 0.1 s
            // step, while the others have 10 s.
            Particle p = Numbered(i % 170 < 150 ? moving : turning, i, c.dies(i) ? 0.05f : 10.0f);
            // Speeds count per sixtieth of a second: 1/6 x 0.1 s x 60 moves a particle by exactly
            // 1. Had it been updated twice it would stand at 2, and had it been skipped, at 0.
            p.velocity = glm::vec2(1.0f / 6.0f, 0.0f);
            manager.Emit(p);
            if (!c.dies(i))
                survivors.insert(static_cast<float>(i));
        }
        manager.Update(0.1f);
        // Stops the test on a mismatch, since the slot checks below mean little when the live
        // count is already wrong.
        ASSERT_EQ(manager.liveCount, survivors.size());
        std::multiset<float> kept;
        for (std::uint32_t i = 0; i < manager.liveCount; ++i)
        {
            const Particle& p = manager.pool[i];
            EXPECT_FALSE(p.dead) << "slot " << i;
            EXPECT_FLOAT_EQ(p.age, 0.1f);
            kept.insert(p.rotationSpeed);
            // Each ran its own pattern's behaviours, once.
            const bool moves = p.pattern == moving;
            EXPECT_FLOAT_EQ(p.position.x, moves ? 1.0f : 0.0f) << "slot " << i;
            EXPECT_FLOAT_EQ(p.rotation, moves ? 0.0f : p.rotationSpeed * 6.0f) << "slot " << i;
        }
        EXPECT_EQ(kept, survivors);
    }

    // An update of an empty pool must leave the count at zero; as the count is unsigned, stepping
    // below zero would turn it into a huge number.
    manager.Clear();
    manager.Update(0.1f);
    EXPECT_EQ(manager.liveCount, 0u);
}

// Each update of a Trail particle leaves a mark of "EngineTrail" behind, which is
// aged and run in that same pass.
TEST_F(ParticleTest, ATrailLeavesAMarkThatIsUpdatedInTheSamePass)
{
    // The mark's pattern is found by this name, so it has to be in the cache before the first
    // update. Its fade gives the mark something visible to run in the pass that creates it.
    ParticlePattern* trail = MakePattern("EngineTrail", [](P& p) { p.transparency = P::AlphaUpdate::Fade1To2; });
    ParticlePattern* pattern = MakePattern("Comet", [](P& p) {
        p.specialUpdate = P::SpecialUpdate::Trail;
        p.transparency = P::AlphaUpdate::None;
        p.movement = P::PositionUpdate::ConstantSpeed;
    });
    // The comet's alpha of 0.75 must not reach the mark, whose two colours take only the red,
    // green and blue and run from alpha 1 to alpha 0.
    Particle comet = Numbered(pattern, 1);
    comet.color = glm::vec4(1.0f, 0.5f, 0.25f, 0.75f);
    comet.scale1 = glm::vec2(0.3f, 0.2f);
    comet.velocity = glm::vec2(0.01f, 0.0f);
    comet.position = glm::vec2(1.0f, 1.0f);
    comet.z = 0.5f;
    comet.rotationSpeed = 0.2f;
    manager.Emit(comet);

    manager.Update(0.1f);
    ASSERT_EQ(manager.liveCount, 2u);
    const Particle& mark = manager.pool[1];
    EXPECT_EQ(mark.pattern, trail);
    EXPECT_FLOAT_EQ(mark.age, 0.1f) << "aged in the pass that made it";
    EXPECT_EQ(mark.lifetime, 0.5f);
    EXPECT_EQ(mark.color1, glm::vec4(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(mark.color2, glm::vec4(1.0f, 0.5f, 0.25f, 0.0f));
    // The mark is 0.1 s old out of 0.5 s, so t = 0.2 and the alpha has gone from 1 to 0.8. A mark
    // left waiting for the next pass would not have faded yet.
    EXPECT_FLOAT_EQ(mark.color.a, 0.8f) << "its own fade ran: t = 0.2";
    // The comet moves 0.01 x 0.1 x 60 = 0.06 before the mark is made, so the mark takes the new
    // position and not the one at 1.0.
    EXPECT_FLOAT_EQ(mark.position.x, 1.06f) << "where the comet had got to";
    EXPECT_EQ(mark.velocity, glm::vec2(0.0f));
    // The mark lies 0.001 farther than the comet. Drawing goes from the largest z to the smallest,
    // so the comet is painted over its own trail.
    EXPECT_FLOAT_EQ(mark.z, 0.501f);
    EXPECT_EQ(mark.scale, glm::vec2(0.3f, 0.2f));
    EXPECT_EQ(mark.rotationSpeed, 0.0f);

    // The first mark is now 0.2 s old and still alive, and the comet adds a second. Marks leave
    // none of their own, because their pattern has no Trail update: 1 + 2 = 3.
    manager.Update(0.1f);
    EXPECT_EQ(manager.liveCount, 3u) << "one more mark a pass";
}

// No "EngineTrail" is cached or on disk here. The comet has to live on without marks, and three
// updates may log the failed read only once, because the failure is cached.
TEST_F(ParticleTest, WithoutTheTrailPatternTheMarksAreDropped)
{
    ParticlePattern* pattern = MakePattern("Comet", [](P& p) { p.specialUpdate = P::SpecialUpdate::Trail; });
    manager.Emit(Numbered(pattern, 1));
    LogCapture capture(2);
    for (int i = 0; i < 3; ++i)
        manager.Update(0.1f);
    EXPECT_EQ(manager.liveCount, 1u);
    EXPECT_EQ(Count(capture.Text(), "EXCEPTION: Tried to read a particle pattern file that isn't available."), 1);
}

// Draw sorts the pool itself, so the order can be read back from the slots afterwards. Larger z
// counts as farther and comes first; the depths include a negative one and two that differ by only
// 0.01.
TEST_F(ParticleTest, DrawingSortsTheLiveParticlesFarthestFirst)
{
    ParticlePattern* pattern = MakePattern("Plain");
    const float depths[] = {0.3f, -1.0f, 2.0f, 0.0f, 0.31f};
    for (float z : depths)
    {
        Particle p = Numbered(pattern, 0);
        p.z = z;
        manager.Emit(p);
    }
    // At 99 this slot would come out in front if the sort reached past liveCount. It must still be
    // in slot 5 afterwards.
    manager.pool[manager.liveCount].z = 99.0f; // a free slot stays out of it
    manager.Draw();
    const float sorted[] = {2.0f, 0.31f, 0.3f, 0.0f, -1.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(manager.pool[i].z, sorted[i]);
    EXPECT_EQ(manager.pool[5].z, 99.0f);
}

// Many particles at one depth, some dying between frames so that the last
// records fill their slots, more coming in: every frame draws them in the
// order they were emitted, so overlapping ones never trade places.
TEST_F(ParticleTest, ParticlesAtOneDepthAreDrawnInTheOrderTheyWereEmitted)
{
    ParticlePattern* pattern = MakePattern("Plain");
    // The counter lives outside the lambda so that the ids keep rising over all frames. A rising
    // list of ids is then the same thing as emission order.
    int next = 0;
    const auto emit = [&](int count) {
        for (int i = 0; i < count; ++i, ++next)
        {
            // A lifetime of 0.15 s outlasts the first 0.1 s update and ends in the second. These
            // particles have therefore been drawn once before their slots are refilled from the
            // end.
            Particle p = Numbered(pattern, next, next % 7 == 3 ? 0.15f : 10.0f);
            p.z = 0.5f;
            manager.Emit(p);
        }
    };
    emit(200);
    for (int frame = 0; frame < 4; ++frame)
    {
        SCOPED_TRACE(frame);
        manager.Update(0.1f);
        manager.Draw();
        const std::vector<int> ids = Ids(manager);
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        // The sorted check lets equal neighbours through, so this one rules out a particle that
        // sits in two slots.
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
        // New particles arrive after the compaction and the sort, so the next frame has to merge
        // them behind the older ones at the same depth.
        emit(50);
    }
    EXPECT_LT(manager.liveCount, static_cast<std::uint32_t>(next)) << "some died";
}

// Depth first, farthest first; at one depth one picture's particles together,
// each picture's in emission order, the same from frame to frame. Records
// written by hand, and depths that are not numbers, sort too (NaN last).
TEST_F(ParticleTest, DrawingOrdersByDepthThenPictureThenEmission)
{
    // The source wraps no texture. The pattern only needs a picture of its own to be grouped by,
    // and nothing here looks at pixels.
    TextureSource picture(static_cast<Texture*>(nullptr));
    ParticlePattern* plain = MakePattern("Plain");
    ParticlePattern* pictured = MakePattern("Pictured", [&](P& p) { p.texture = &picture; });
    const float depths[] = {0.2f, 0.4f, 0.2f, 0.2f, 0.4f, 0.2f};
    for (int i = 0; i < 60; ++i)
    {
        // Both patterns occur at both depths: at 0.4 there are 15 plain and 5 pictured particles,
        // at 0.2 there are 30 and 10. They are emitted interleaved, so the grouping must come from
        // the sort.
        Particle p = Numbered(i % 4 == 1 ? pictured : plain, i);
        p.z = depths[i % 6];
        manager.Emit(p);
    }
    manager.Draw();
    const std::vector<int> first = Ids(manager);
    for (std::uint32_t i = 1; i < manager.liveCount; ++i)
    {
        const Particle& a = manager.pool[i - 1];
        const Particle& b = manager.pool[i];
        ASSERT_GE(a.z, b.z) << "slot " << i;
        if (a.z == b.z && a.pattern == b.pattern)
            EXPECT_LT(a.rotationSpeed, b.rotationSpeed) << "slot " << i;
    }
    // One run of each picture at each depth.
    int runs = 1;
    // Counts the changes of pattern along the pool. Two pictures at two depths give 4 runs only if
    // the pictures come in the same order at each depth; with the order swapped at the second
    // depth, the middle two runs would join and leave 3.
    for (std::uint32_t i = 1; i < manager.liveCount; ++i)
        runs += manager.pool[i].pattern != manager.pool[i - 1].pattern ? 1 : 0;
    EXPECT_EQ(runs, 4);
    // A step of zero seconds ages nobody, yet it sends the pool through the update pass between
    // the two draws.
    manager.Update(0.0f);
    manager.Draw();
    EXPECT_EQ(Ids(manager), first) << "the same order the next frame";

    // Reversed by hand behind the manager's back.
    std::reverse(manager.pool.begin(), manager.pool.begin() + manager.liveCount);
    // After the reversal the 40 particles at 0.2 come first, so slots 7 and 8 both held 0.2. One
    // becomes NaN and must end up last; the other becomes 0.3 and must land between the depths.
    manager.pool[7].z = std::nanf("");
    manager.pool[8].z = 0.3f;
    manager.Draw();
    EXPECT_TRUE(std::isnan(manager.pool[manager.liveCount - 1].z));
    EXPECT_EQ(manager.pool[0].z, 0.4f);
    // Stops short of the final slot, because each ordered comparison with the NaN there is false
    // and would fail the check.
    for (std::uint32_t i = 1; i + 1 < manager.liveCount; ++i)
        ASSERT_GE(manager.pool[i - 1].z, manager.pool[i].z) << "slot " << i;
}

// Reads one file that sets the pattern's keys and compares what arrives in the fields. The second
// request must return the same pointer, so the file is not parsed into a second object.
TEST_F(ParticleTest, APatternFileIsReadWithEveryKeyAndItsBehavioursChosen)
{
    LogCapture capture(1);
    ParticlePattern* pattern = manager.GetPattern("Everything");
    ASSERT_NE(pattern, nullptr);
    EXPECT_NE(capture.Text().find("Attempting to read particle pattern Assets/ParticlePatterns/Everything.ptn"),
              std::string::npos);
    EXPECT_EQ(manager.GetPattern("Everything"), pattern) << "cached";
    EXPECT_EQ(pattern->manager, &manager);
    EXPECT_EQ(pattern->particleLifetime, 2.5f);
    EXPECT_EQ(pattern->color2, glm::vec4(0.0f, 0.25f, 1.0f, 0.5f));
    EXPECT_EQ(pattern->offset, glm::vec2(0.5f, -0.5f));
    EXPECT_EQ(pattern->spawnAreaSize, glm::vec2(2.0f, 3.0f));
    EXPECT_EQ(pattern->particlesPerBurst, 7u);
    EXPECT_TRUE(pattern->looping);
    EXPECT_EQ(pattern->spawnDepth, P::Depth::UnderSpine);
    EXPECT_EQ(pattern->shape, P::ShapeStart::NonOverlappingBox);
    EXPECT_EQ(pattern->shapeType, P::ShapeType::Fill);
    EXPECT_EQ(pattern->movement, P::PositionUpdate::Spirals);
    EXPECT_EQ(pattern->specialUpdate, P::SpecialUpdate::Trail);
    // No step here calls ChooseBehaviors, so GetPattern has to return the pattern with its
    // behaviours already chosen from the values it read.
    for (ParticleBehavior slot :
         {pattern->behaviors.spawnColor, pattern->behaviors.shape, pattern->behaviors.spawnDirection,
          pattern->behaviors.startScale, pattern->behaviors.spawnRotation, pattern->behaviors.specialStart,
          pattern->behaviors.transparency, pattern->behaviors.colorOverTime, pattern->behaviors.existence,
          pattern->behaviors.movement, pattern->behaviors.rotationOverTime, pattern->behaviors.sizeOverTime,
          pattern->behaviors.specialUpdate})
        EXPECT_NE(slot, nullptr);
    // The picture is missing and the shader path empty: the defaults draw.
    EXPECT_EQ(pattern->texture, nullptr);
    EXPECT_EQ(pattern->shader, nullptr);
    const std::string text = capture.Text();
    EXPECT_NE(text.find("ResourceManager failed to get a texture in ParticleEmitter::SetTexture"), std::string::npos);
    EXPECT_NE(text.find("Tried getting a shader with an empty path in ParticleManager"), std::string::npos);
}

// A missing file, a value of the wrong type and an unknown enumeration name all
// leave no pattern; the failure is remembered, so it is read and reported once.
TEST_F(ParticleTest, APatternThatCannotBeReadIsReportedOnceAndCachedAsNone)
{
    // The rows fail at different stages: opening the file, converting a value and looking up an
    // enumeration name. All must end in the same final report and the same null result.
    const struct
    {
        const char* name;
        const char* error; // the reader's own message, at error level
    } cases[] = {
        {"Missing", "Failed to load the file: \"Assets/ParticlePatterns/Missing.ptn\" for reading!"},
        {"WrongType", "There was a serialized mismatch between a kArrayType and kStringType."},
        {"UnknownName",
         "There was a problem reading entry name for the enum: \"enum Halvern::ParticlePattern::ShapeStart\"."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture capture(2);
        EXPECT_EQ(manager.GetPattern(c.name), nullptr);
        // Asked a second time on purpose: with both messages still counted once, the second answer
        // came from the cache and not from another attempt at the file.
        EXPECT_EQ(manager.GetPattern(c.name), nullptr);
        const std::string text = capture.Text();
        EXPECT_EQ(Count(text, "EXCEPTION: Tried to read a particle pattern file that isn't available."), 1) << text;
        EXPECT_EQ(Count(text, c.error), 1) << text;
        // Has to come before the next line, since operator[] adds a null entry for an absent key
        // and would make that check pass on its own.
        ASSERT_EQ(manager.patternCache.count(c.name), 1u);
        EXPECT_EQ(manager.patternCache[c.name], nullptr);
    }
    EXPECT_EQ(manager.GetPattern(""), nullptr);
}

// Covers the two ways each setter can fail, an empty path and a path with nothing behind it. Each
// has its own warning, and both give null instead of throwing.
TEST_F(ParticleTest, TheResourceSettersWarnAndGiveNull)
{
    const struct
    {
        std::function<bool()> isNull;
        const char* warning;
    } cases[] = {
        {[] { return ParticleEmitter::SetTexture("") == nullptr; },
         "Tried getting a texture with an empty path in ParticleManager"},
        {[] { return ParticleEmitter::SetTexture("Assets/Nothing.hvt") == nullptr; },
         "ResourceManager failed to get a texture in ParticleEmitter::SetTexture"},
        {[] { return ParticleEmitter::SetShader("") == nullptr; },
         "Tried getting a shader with an empty path in ParticleManager"},
        {[] { return ParticleEmitter::SetShader("Assets/Nothing.hvs") == nullptr; },
         "ResourceManager failed to get a shader in ParticleEmitter::SetShader"},
    };
    for (const auto& c : cases)
    {
        // A fresh capture for each row, so a warning from an earlier row cannot satisfy this one.
        LogCapture capture(2);
        EXPECT_TRUE(c.isNull());
        EXPECT_NE(capture.Text().find(c.warning), std::string::npos) << capture.Text();
    }
}
