// The camera through the real space pipeline: a shake throws the picture aside and
// splits its colours through the chromatic pass; a zoom closes the vignette in.

#include "SpaceGL.h"

#include "Camera.h"
#include "Event.h"
#include "EventSystem.h"

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// Pixels whose red and blue differ by more than 100: colour split apart.
int Split(const Image& image)
{
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const glm::ivec4 c(image.At(x, y));
            if (std::abs(c.r - c.b) > 100)
                ++n;
        }
    return n;
}

int Brightness(const Image& image, int x, int y)
{
    const glm::ivec4 c(image.At(x, y));
    return c.r + c.g + c.b;
}

class CameraGL : public SpaceGL
{
protected:
    void SetUp() override
    {
        SpaceGL::SetUp();
        space = MakeSpace("MainSpace");
        auto* object = new GameObject("Camera");
        object->AddComponent(new Transform({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, 0.0f));
        camera = new Camera();
        camera->zoomInEvents = {"BossEnterScreenShake"};
        object->AddComponent(camera);
        space->AddObject(object);
    }

    Image Shot()
    {
        Frame();
        return ReadWindow();
    }

    Space* space = nullptr;
    Camera* camera = nullptr;
};
} // namespace

TEST_F(CameraGL, AShakeMovesThePictureAndSplitsItsColours)
{
    AddRect(space, {0.0f, 0.0f}, {2.0f, 2.0f}, glm::vec4(1.0f));
    const Image still = Shot();
    // 64 pixels to the world unit: the square's middle row runs from x 256 to 383.
    ASSERT_TRUE(RgbIs(still, 320, 180, kWhiteRgb, 2));
    const int splitAtRest = Split(still);

    EventSystem::Send(space, new CameraShake("CameraShake", 5.0f));
    const Image shaken = Shot();
    // log2(1.5) = 0.58 units, about 37 pixels, in some direction.
    EXPECT_GT(still.CountDiffering(shaken), 2000);
    // Red and blue 0.03 of the width (19 pixels) apart: fringes down both sides.
    EXPECT_GT(Split(shaken), splitAtRest + 2 * 15 * 100);

    // Gone after its decay: back in place, the colours together again.
    space->Update(1.1f);
    const Image settled = Shot();
    EXPECT_EQ(camera->shake, 0.0f);
    EXPECT_LT(still.CountDiffering(settled), 50);
    EXPECT_LE(Split(settled), splitAtRest + 20);
    if (!HasFailure())
        image = Image();
}

TEST_F(CameraGL, AZoomEventDarkensTheVignettesCorners)
{
    // The vignette pass is off in the game's spaces; on here to see what the camera feeds it.
    space->postEffects[1].enabled = true;
    AddRect(space, {0.0f, 0.0f}, {14.0f, 9.0f}, glm::vec4(1.0f));
    const Image rest = Shot();
    const int cornerAtRest = Brightness(rest, 3, 3), middleAtRest = Brightness(rest, 320, 180);
    ASSERT_GT(middleAtRest, 740);

    EventSystem::Send(space, new NamedEvent("BossEnterScreenShake"));
    space->Update(0.6f);
    const Image zoomed = Shot();
    EXPECT_FLOAT_EQ(camera->zoom, 1.03f);
    EXPECT_LT(Brightness(zoomed, 3, 3), cornerAtRest - 60) << "the corner darkens";
    EXPECT_GT(Brightness(zoomed, 320, 180), 740) << "the middle stays lit";
}
