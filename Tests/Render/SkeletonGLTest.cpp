// The ship skeleton drawn through the real space pipeline onto the window: at
// its object's place and scale, in its slots' colours times the tint, posed
// by its animations, and its bones in debug drawing.

#include "SpaceGL.h"

#include "Skeleton.h"
#include "SkeletonAnim.h"

#include <cstdlib>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// 640 x 360: 64 pixels to the world unit, the origin at (320, 180).
glm::ivec2 Pixel(glm::vec2 world)
{
    return glm::ivec2(320 + static_cast<int>(world.x * 64.0f), 180 + static_cast<int>(world.y * 64.0f));
}

// Pixels whose colours differ by more than the tolerance in some channel.
int Differing(const Image& a, const Image& b, int tolerance = 8)
{
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const glm::ivec4 d = glm::abs(glm::ivec4(a.At(x, y)) - glm::ivec4(b.At(x, y)));
            if (d.r > tolerance || d.g > tolerance || d.b > tolerance)
                ++n;
        }
    return n;
}

// Pixels of the picture that are mostly red.
int Reddish(const Image& image, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const glm::ivec4 c(image.At(x, y));
            if (c.r > 180 && c.g < 60 && c.b < 60)
                ++n;
        }
    return n;
}
} // namespace

class SkeletonGL : public SpaceGL
{
protected:
    void SetUp() override
    {
        SpaceGL::SetUp();
        space = MakeSpace("MainSpace");
        // Chromatic shifts edges; off, so pixels can be compared exactly.
        space->postEffects[0].enabled = false;
    }

    SkeletonAnim* AddShip(glm::vec2 at, float scale, const std::string& initial = "")
    {
        ship = new GameObject("PlayerShip");
        ship->AddComponent(new Transform(at, {1.0f, 1.0f}, 0.0f, 0.0f));
        auto* anim = new SkeletonAnim();
        anim->skeletonPath = "Assets/Skeletons/Ship/Ship.skeleton";
        anim->initNameName = initial;
        anim->rootScale = scale;
        ship->AddComponent(anim);
        space->AddObject(ship);
        return anim;
    }

    Image Shot()
    {
        Frame();
        return ReadWindow();
    }

    Space* space = nullptr;
    GameObject* ship = nullptr;
};

// Lit pixels of the row through the point, left and right of it, as one run's width.
int LitWidth(const Image& image, glm::ivec2 at)
{
    int left = at.x, right = at.x;
    while (left > 0 && image.At(left - 1, at.y) != glm::u8vec4(0, 0, 0, 255))
        --left;
    while (right + 1 < image.width && image.At(right + 1, at.y) != glm::u8vec4(0, 0, 0, 255))
        ++right;
    return right - left + 1;
}

TEST_F(SkeletonGL, TheShipIsDrawnAtItsObjectsPlaceAndItsScale)
{
    SkeletonAnim* anim = AddShip({-2.0f, 0.5f}, 1.0f);
    Shot();
    ASSERT_NE(anim->skeleton, nullptr);
    const glm::ivec2 left = Pixel({-2.0f, 0.5f}), right = Pixel({2.0f, -0.5f});
    EXPECT_FALSE(RgbIs(image, left.x, left.y, kBlackRgb, 10));
    EXPECT_TRUE(RgbIs(image, right.x, right.y, kBlackRgb, 0));
    // Wings, hull, glow and flame: the ship from its flame to its nose is about 3.4 units.
    const int width = LitWidth(image, left);
    EXPECT_NEAR(width, 3.4 * 64, 20);
    // Both wings: well above and below the hull.
    EXPECT_FALSE(RgbIs(image, left.x - 16, left.y + 60, kBlackRgb, 10));
    EXPECT_FALSE(RgbIs(image, left.x - 16, left.y - 60, kBlackRgb, 10));

    // Moved and halved: from the next update on.
    ship->GetComponent<Transform>()->SetTranslation({2.0f, -0.5f});
    anim->rootScale = 0.5f;
    Shot();
    EXPECT_TRUE(RgbIs(image, left.x, left.y, kBlackRgb, 0));
    EXPECT_FALSE(RgbIs(image, right.x, right.y, kBlackRgb, 10));
    EXPECT_NEAR(LitWidth(image, right), width / 2, 10);
}

TEST_F(SkeletonGL, SlotColourSkeletonColourAndTintReachThePicture)
{
    SkeletonAnim* anim = AddShip({0.0f, 0.0f}, 1.0f);
    // On the hull, ahead of the wings and behind the cockpit.
    const glm::ivec2 at = Pixel({0.3f, -0.1f});
    Shot();
    const glm::ivec3 plain(glm::u8vec3(image.At(at.x, at.y)));
    ASSERT_GT(plain.r + plain.g + plain.b, 120) << plain.r << " " << plain.g << " " << plain.b;

    const struct
    {
        const char* name;
        glm::vec4 slot, skeleton, tint;
    } cases[] = {
        {"tint", glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f, 0.5f, 0.0f, 1.0f)},
        {"slot colour", glm::vec4(0.0f, 1.0f, 0.5f, 1.0f), glm::vec4(1.0f), glm::vec4(1.0f)},
        {"all three", glm::vec4(0.5f, 1.0f, 1.0f, 1.0f), glm::vec4(1.0f, 0.5f, 1.0f, 1.0f),
         glm::vec4(1.0f, 1.0f, 0.25f, 1.0f)},
    };
    spSlot* hull = spSkeleton_findSlot(anim->skeleton->skeleton, "hull");
    ASSERT_NE(hull, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        hull->color = spColor{c.slot.r, c.slot.g, c.slot.b, c.slot.a};
        anim->skeleton->skeleton->color = spColor{c.skeleton.r, c.skeleton.g, c.skeleton.b, c.skeleton.a};
        anim->tint = c.tint;
        Shot();
        const glm::vec3 k = glm::vec3(c.slot) * glm::vec3(c.skeleton) * glm::vec3(c.tint);
        EXPECT_TRUE(RgbIs(image, at.x, at.y, Rgb(glm::round(glm::vec3(plain) * k)), 3));
    }
}

TEST_F(SkeletonGL, AFrameIntoTheHitShowsAnotherPose)
{
    SkeletonAnim* anim = AddShip({0.0f, 0.0f}, 1.0f, "idle");
    const Image idle = Shot();
    spAnimationState_clearTracks(anim->skeleton->state);
    anim->skeleton->AddAnimation("hit", false, 0.0f);
    manager->Update(0.08f); // the hit's strongest recoil
    const Image hit = Shot();
    EXPECT_GT(Differing(idle, hit), 2000);
    // Back to rest when it has ended.
    manager->Update(1.0f);
    EXPECT_LT(Differing(idle, Shot()), 200);
}

TEST_F(SkeletonGL, DebugDrawingShowsTheBonesInRed)
{
    AddShip({0.0f, 0.0f}, 1.0f);
    const glm::ivec2 lo = Pixel({-2.0f, -1.5f}), hi = Pixel({2.0f, 1.5f});
    Shot();
    const int plain = Reddish(image, lo.x, lo.y, hi.x, hi.y);
    Engine::GetInstance()->debug = true;
    Shot();
    // Nine bones, each a line along its x axis and a square at its origin.
    EXPECT_GT(Reddish(image, lo.x, lo.y, hi.x, hi.y), plain + 60);
}
