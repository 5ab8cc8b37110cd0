// Particles drawn through the real space pipeline onto the window: placed,
// coloured and layered as their records say.

#include "Capture.h"
#include "Event.h"
#include "EventSystem.h"
#include "Particle.h"
#include "ParticleEmitter.h"
#include "ParticleManager.h"
#include "ParticlePattern.h"
#include "Random.h"
#include "ResourceManager.h"
#include "SpaceGL.h"

#include <algorithm>
#include <functional>

using namespace Halvern;
using namespace Halvern::Testing;
using P = ParticlePattern;

namespace
{
// 640 x 360: 64 pixels to the world unit, the origin at (320, 180).
glm::ivec2 Pixel(glm::vec2 world)
{
    return glm::ivec2(320 + static_cast<int>(world.x * 64.0f), 180 + static_cast<int>(world.y * 64.0f));
}

// Fire colours: red over green over blue.
bool Warm(Rgb c)
{
    return c.r >= c.g && c.g >= c.b && c.r > c.b + 30;
}
} // namespace

class ParticleGL : public SpaceGL
{
protected:
    void SetUp() override
    {
        SpaceGL::SetUp();
        space = MakeSpace("MainSpace");
        // An even picture stays as it is through Chromatic at rest, but edges shift; off here.
        space->postEffects[0].enabled = false;
    }

    // A pattern that leaves its particles as they were emitted, owned by the space's manager.
    ParticlePattern* StillPattern(const std::string& name)
    {
        auto* pattern = new ParticlePattern();
        pattern->transparency = P::AlphaUpdate::None;
        pattern->ChooseBehaviors();
        pattern->manager = &space->particleManager;
        space->particleManager.patternCache[name] = pattern;
        return pattern;
    }

    void Emit(ParticlePattern* pattern, glm::vec2 at, glm::vec2 size, glm::vec4 colour, float z, float rotation = 0.0f)
    {
        Particle p{};
        p.pattern = pattern;
        p.lifetime = 100.0f;
        p.position = at;
        p.scale1 = size;
        p.color = colour;
        p.z = z;
        p.rotation = rotation;
        space->particleManager.Emit(p);
    }

    testing::AssertionResult ShowsAt(glm::vec2 world, Rgb colour, int tolerance = 2)
    {
        const glm::ivec2 at = Pixel(world);
        return RgbIs(image, at.x, at.y, colour, tolerance);
    }

    Space* space = nullptr;
};

TEST_F(ParticleGL, ParticlesShowWhereAndInTheColourOfTheirRecords)
{
    ParticlePattern* pattern = StillPattern("Still");
    Emit(pattern, {1.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    // A bar 2 long and a quarter high, turned a quarter turn: it stands upright.
    Emit(pattern, {-2.0f, -1.0f}, {2.0f, 0.25f}, {0.0f, 1.0f, 0.0f, 1.0f}, 0.0f, 1.5707964f);
    Emit(pattern, {3.0f, 2.0f}, {0.5f, 0.5f}, {0.2f, 0.4f, 1.0f, 1.0f}, 0.0f);
    Frame();
    ReadWindow();
    EXPECT_TRUE(ShowsAt({1.0f, 0.5f}, kRedRgb));
    EXPECT_TRUE(ShowsAt({1.2f, 0.7f}, kRedRgb));
    EXPECT_TRUE(ShowsAt({1.3f, 0.5f}, kBlackRgb)) << "a quarter unit from the middle is outside";
    EXPECT_TRUE(ShowsAt({-2.0f, -1.0f}, kGreenRgb));
    EXPECT_TRUE(ShowsAt({-2.0f, -0.1f}, kGreenRgb)) << "the bar runs up";
    EXPECT_TRUE(ShowsAt({-2.3f, -1.0f}, kBlackRgb)) << "not across";
    EXPECT_TRUE(ShowsAt({3.0f, 2.0f}, Rgb(51, 102, 255)));
    // 32 x 32 + 16 x 128 + 32 x 32 pixels, give or take the edges.
    EXPECT_NEAR(image.CountLit(), 32 * 32 * 2 + 16 * 128, 200);
}

// Drawn farthest first whatever the order they were emitted in: the smaller z
// covers the larger, blended by its alpha; what stands in front of the
// particles in the scene still hides them.
TEST_F(ParticleGL, ParticlesAreLayeredByDepthAndBlended)
{
    ParticlePattern* pattern = StillPattern("Still");
    // Opaque blue in front of red.
    Emit(pattern, {-3.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, 0.1f);
    Emit(pattern, {-2.75f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 0.2f);
    // Half-clear white in front of red, emitted first.
    Emit(pattern, {0.25f, 0.0f}, {1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.5f}, 0.3f);
    Emit(pattern, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 0.4f);
    // Two half-clear greens at the same depth both show where they overlap.
    Emit(pattern, {3.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.5f}, 0.5f);
    Emit(pattern, {3.25f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.5f}, 0.5f);
    // A sprite nearer than a particle hides it.
    AddRect(space, {0.0f, -2.0f}, {1.0f, 1.0f}, glm::vec4(1.0f, 1.0f, 0.0f, 1.0f), 0.0f);
    Emit(pattern, {0.25f, -2.0f}, {1.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}, 0.6f);
    Frame();
    ReadWindow();

    EXPECT_TRUE(ShowsAt({-3.4f, 0.0f}, Rgb(0, 0, 255)));
    EXPECT_TRUE(ShowsAt({-2.9f, 0.0f}, Rgb(0, 0, 255))) << "the nearer on top";
    EXPECT_TRUE(ShowsAt({-2.4f, 0.0f}, kRedRgb));
    EXPECT_TRUE(ShowsAt({0.1f, 0.0f}, Rgb(255, 128, 128), 3)) << "half white over red";
    EXPECT_TRUE(ShowsAt({0.6f, 0.0f}, Rgb(128, 128, 128), 3)) << "half white over the black clear";
    EXPECT_TRUE(ShowsAt({2.7f, 0.0f}, Rgb(0, 128, 0), 3));
    EXPECT_TRUE(ShowsAt({3.1f, 0.0f}, Rgb(0, 191, 0), 3)) << "both halves of green";
    EXPECT_TRUE(ShowsAt({0.2f, -2.0f}, Rgb(255, 255, 0))) << "the sprite in front";
    EXPECT_TRUE(ShowsAt({0.6f, -2.0f}, Rgb(255, 0, 255))) << "the particle beside it";
}

// A texture source without a picture draws with the default white texture,
// not whatever picture the last sprite left bound.
TEST_F(ParticleGL, ATextureSourceWithoutAPictureDrawsTheDefaultTexture)
{
    GameObject* sheet =
        AddRect(space, {-2.0f, 0.0f}, {1.0f, 1.0f}, glm::vec4(1.0f), 0.0f, kRenderFixtures + "Sheet4x2.hvt");
    ParticlePattern* pattern = StillPattern("Still");
    TextureSource empty(static_cast<Texture*>(nullptr));
    pattern->texture = &empty;
    Emit(pattern, {2.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 0.5f);
    Frame();
    ASSERT_NE(sheet->GetComponent<Sprite>()->textureSource, nullptr);
    ReadWindow();
    EXPECT_TRUE(ShowsAt({2.0f, 0.0f}, kRedRgb));
    EXPECT_TRUE(ShowsAt({2.3f, 0.3f}, kRedRgb));
}

// An emitter asked for a pattern that has no file warns once and plays nothing.
TEST_F(ParticleGL, AMissingPatternWarnsOnceAndTheEmitterPlaysNothing)
{
    auto* object = new GameObject("Emitter");
    object->AddComponent(new Transform({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, 0.0f));
    auto* emitter = new ParticleEmitter();
    object->AddComponent(emitter);
    space->AddObject(object);
    Frame();
    LogCapture capture(2);
    for (int i = 0; i < 3; ++i)
    {
        EventSystem::Send(object, new PlayParticleEvent("PlayParticlePattern", "NoSuchPattern"));
        emitter->Play("NoSuchPattern");
        Frame();
    }
    const std::string text = capture.Text();
    const std::string warning = "EXCEPTION: Tried to read a particle pattern file that isn't available.";
    EXPECT_NE(text.find(warning), std::string::npos);
    EXPECT_EQ(text.find(warning), text.rfind(warning)) << text;
    EXPECT_FALSE(emitter->HasPattern("NoSuchPattern"));
    EXPECT_EQ(space->particleManager.liveCount, 0u);
    ReadWindow();
    EXPECT_EQ(image.CountLit(), 0);
}

// The game's own patterns, each played once on an emitter of its own and run
// for a while: each lights its part of the window in its own colours.
TEST_F(ParticleGL, TheGamesPatternsDrawInTheirOwnColours)
{
    const struct
    {
        const char* pattern;
        bool looping;
        glm::vec2 at;
        std::function<bool(Rgb)> ofItsColour;
    } cases[] = {
        {"Sparks", false, {-3.0f, 1.2f}, Warm},
        {"Embers", true, {-1.0f, -1.4f}, Warm},
        {"Burst", false, {1.0f, 1.2f}, [](Rgb c) { return c.b + 8 >= c.r && c.b + 8 >= c.g; }}, // white going blue
        {"Trail", true, {3.0f, -1.2f}, Warm},
    };
    std::vector<ParticleEmitter*> emitters;
    for (const auto& c : cases)
    {
        auto* object = new GameObject(c.pattern);
        object->AddComponent(new Transform(c.at, {1.0f, 1.0f}, 0.0f, 0.0f));
        auto* emitter = new ParticleEmitter();
        object->AddComponent(emitter);
        space->AddObject(object);
        emitters.push_back(emitter);
    }
    Frame();
    LogCapture capture(2);
    globalRandom.SetSeed("X0W0W040W0W0W");
    // At 60 frames a second the steady patterns run for a second, the bursts
    // for the last 0.3 s of it.
    for (int frame = 0; frame < 60; ++frame)
    {
        for (std::size_t i = 0; i < std::size(cases); ++i)
            if (frame == (cases[i].looping ? 0 : 42))
                emitters[i]->Play(cases[i].pattern);
        manager->Update(1.0f / 60.0f);
        manager->Draw();
    }
    EXPECT_EQ(capture.Text(), "") << "every pattern, picture and shader found";
    ReadWindow();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        const glm::ivec2 centre = Pixel(c.at);
        int lit = 0, coloured = 0;
        for (int y = std::max(centre.y - 80, 0); y <= std::min(centre.y + 80, image.height - 1); ++y)
            for (int x = std::max(centre.x - 80, 0); x <= std::min(centre.x + 80, image.width - 1); ++x)
            {
                const Rgb rgb(glm::u8vec3(image.At(x, y)));
                if (rgb.r + rgb.g + rgb.b < 60)
                    continue;
                ++lit;
                coloured += c.ofItsColour(rgb) ? 1 : 0;
            }
        EXPECT_GT(lit, 150);
        EXPECT_GT(coloured, lit * 2 / 3);
    }
}

// The batched path against one draw per particle: overlapping, rotated, tinted
// and translucent particles of two pictures and the default one, at several
// depths (equal ones too), some invisible. Both give the same pixels, in the
// scene and on the window, and the batched one reaches the driver in far
// fewer draws.
TEST_F(ParticleGL, BatchedParticlesGiveTheSamePixelsAsOneDrawPerParticle)
{
    ParticlePattern* patterns[] = {StillPattern("Plain"), StillPattern("Checker"), StillPattern("Sheet")};
    patterns[1]->texture = ResourceManager::GetInstance()->Get<TextureSource>(kRenderFixtures + "Checker.hvt");
    patterns[2]->texture = ResourceManager::GetInstance()->Get<TextureSource>(kRenderFixtures + "Sheet4x2.hvt");
    constexpr int kParticles = 400;
    const BothWays both = FrameBothWays(space, [&] {
        space->particleManager.Clear();
        for (int i = 0; i < kParticles; ++i)
        {
            const glm::vec2 at(-4.6f + 9.2f * static_cast<float>((i * 37) % 101) / 100.0f,
                               -2.5f + 5.0f * static_cast<float>((i * 53) % 97) / 96.0f);
            const glm::vec2 size(0.2f + 0.05f * static_cast<float>(i % 11), 0.2f + 0.04f * static_cast<float>(i % 7));
            // Runs of one picture at each depth, broken now and then by another.
            const int pattern = i % 5 + (i % 17 == 0 ? 1 : 0);
            glm::vec4 colour(0.3f + 0.7f * static_cast<float>(i % 3) / 2.0f, static_cast<float>(i % 4) / 3.0f,
                             1.0f - static_cast<float>(i % 5) / 4.0f, i % 6 == 0 ? 0.5f : 1.0f);
            if (i % 23 == 0)
                colour.a = 0.0f;
            Emit(patterns[pattern % 3], at, size, colour, static_cast<float>(i % 5) * 0.1f,
                 0.37f * static_cast<float>(i));
        }
    });
    EXPECT_GT(both.scene[0].CountLit(), 50000);
    ExpectTheSamePixelsInFewerDraws(both);
}

// Particles whose picture differs from both neighbours go alone, among long
// runs of one picture at one depth: the same pixels batched as drawn one at a
// time, in fewer draws.
TEST_F(ParticleGL, LoneParticlesAmongRunsGiveTheSamePixelsBatched)
{
    ParticlePattern* patterns[] = {StillPattern("Plain"), StillPattern("Checker"), StillPattern("Sheet")};
    patterns[1]->texture = ResourceManager::GetInstance()->Get<TextureSource>(kRenderFixtures + "Checker.hvt");
    patterns[2]->texture = ResourceManager::GetInstance()->Get<TextureSource>(kRenderFixtures + "Sheet4x2.hvt");
    const BothWays both = FrameBothWays(space, [&] {
        space->particleManager.Clear();
        for (int i = 0; i < 240; ++i)
        {
            const glm::vec2 at(-4.0f + 8.0f * static_cast<float>((i * 41) % 89) / 88.0f,
                               -2.2f + 4.4f * static_cast<float>((i * 29) % 83) / 82.0f);
            const glm::vec4 colour(static_cast<float>(i % 4) / 3.0f, 0.5f, 1.0f - static_cast<float>(i % 3) / 2.0f,
                                   i % 2 == 0 ? 0.6f : 1.0f);
            // The first 40 each at a depth of their own, changing picture every time.
            const bool alone = i < 40;
            const float z = alone ? 0.9f - 0.01f * static_cast<float>(i) : 0.3f;
            Emit(patterns[alone ? i % 3 : 1], at, {0.5f, 0.4f}, colour, z, 0.21f * static_cast<float>(i));
        }
    });
    EXPECT_GT(both.scene[0].CountLit(), 20000);
    ExpectTheSamePixelsInFewerDraws(both);
}
