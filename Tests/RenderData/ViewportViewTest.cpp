/*
 * Checks ViewportView, which fits a drawing area into a target, with or without a fixed aspect,
 * and converts window pixels to world units. The cases set its public fields directly, then call
 * the method that recomputes the state behind them: UpdateLetterbox or Resize for the drawn area,
 * UpdateViewMatrix for the camera. ScreenToWorld also needs a Window, but just for its width and
 * height, so none is opened.
 */
#include "ViewportView.h"
#include "Window.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

using namespace Halvern;

namespace
{
constexpr float kAspect = 16.0f / 9.0f;

// A space's camera view: 1920 x 1080 at 16:9, ten world units across.
void MakeSpaceView(ViewportView& view)
{
    view.fixedAspect = true;
    view.UpdateLetterbox();
    glm::mat4 scale(1.0f);
    scale[0][0] = 5.0f;
    scale[1][1] = 5.0f / view.aspectRatio;
    // The scale stretches the range -1 to 1 to the half sizes 5 and 5 / (16 / 9) = 2.8125 in world
    // units; its inverse takes world positions back to that range.
    view.baseMatrix = glm::inverse(scale);
}

glm::vec2 Cursor(const ViewportView& view, float x, float y, int mode = 1)
{
    return glm::vec2(view.ScreenToWorld(glm::vec4(x, y, 0.0f, 1.0f), mode));
}

void ExpectNear(glm::vec2 actual, glm::vec2 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}
} // namespace

TEST(ViewportView, LetterboxKeepsTheAspectInsideTheSize)
{
    const struct
    {
        bool fixed;
        float width, height;
        float drawnWidth, drawnHeight, offsetX, offsetY;
    } cases[] = {
        {true, 1920, 1200, 1920, 1080, 0, 60},  {true, 1600, 1200, 1600, 900, 0, 150},
        {true, 2560, 1080, 1920, 1080, 320, 0}, {true, 1920, 1080, 1920, 1080, 0, 0},
        {false, 1600, 1200, 1600, 1200, 0, 0},
    };
    for (const auto& c : cases)
    {
        ViewportView view(1920.0f, 1080.0f, kAspect);
        view.fixedAspect = c.fixed;
        // Resize alone must refresh the drawn area and both matrices. At 1600 x 1200 the width is
        // the limit: 1600 / (16 / 9) = 900, and the 300 pixels left over give an offset of 150. At
        // 2560 x 1080 the height is the limit: 1920 wide, with 320 on each side.
        view.Resize(c.width, c.height);
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_NEAR(view.drawnWidth, c.drawnWidth, 1e-3f) << what;
        EXPECT_NEAR(view.drawnHeight, c.drawnHeight, 1e-3f) << what;
        EXPECT_NEAR(view.letterboxOffset.x, c.offsetX, 1e-3f) << what;
        EXPECT_NEAR(view.letterboxOffset.y, c.offsetY, 1e-3f) << what;
        EXPECT_FLOAT_EQ(view.letterboxMatrix[0][0], view.drawnWidth / 2.0f) << what;
        EXPECT_FLOAT_EQ(view.letterboxMatrix[1][1], view.drawnHeight / 2.0f) << what;
        EXPECT_FLOAT_EQ(view.letterboxMatrix[2][2], 1.0f) << what;
        // The projection divides by the whole target, not the drawn part: at 2560 wide, 960 x 2 /
        // 2560 = 0.75, so the picture fills three quarters of the width.
        EXPECT_FLOAT_EQ(view.projectionMatrix[0][0], 2.0f / c.width) << what;
        EXPECT_FLOAT_EQ(view.projectionMatrix[1][1], 2.0f / c.height) << what;
        EXPECT_FLOAT_EQ(view.projectionMatrix[2][2], 0.01f) << what;
        EXPECT_FLOAT_EQ(view.projectionMatrix[3][3], 1.0f) << what;
    }
}

TEST(ViewportView, ConstructionDefaults)
{
    ViewportView view(1919.6f, 1080.4f, kAspect);
    EXPECT_FALSE(view.fixedAspect);
    // Rounded to the nearest pixel, where cutting off would give 1919; scissorMax below keeps the
    // fractions.
    EXPECT_EQ(view.pixelWidth, 1920);
    EXPECT_EQ(view.pixelHeight, 1080);
    EXPECT_EQ(view.framebuffer, 0u);
    EXPECT_EQ(view.renderbuffer, 0u);
    EXPECT_EQ(view.scissorMax, glm::vec2(1919.6f, 1080.4f));
    EXPECT_EQ(view.clearColor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(view.baseMatrix, glm::mat4(1.0f)) << "a base matrix nobody sets stays the identity";
    EXPECT_EQ(view.viewMatrix, glm::mat4(1.0f));
    EXPECT_EQ(view.window, nullptr) << "the engine holds no window here";
}

TEST(ViewportView, ScreenToWorldMapsCursorPixelsThroughTheCamera)
{
    Window window("Quennary"); // not opened: only its size counts
    ViewportView view(1920.0f, 1080.0f, kAspect);
    MakeSpaceView(view);
    view.window = &window;
    const float top = 5.0f / kAspect;

    const struct
    {
        int width, height;
        glm::vec2 cameraPosition;
        float zoom, rotation;
        float x, y;
        int mode;
        // The unzoomed view spans x from -5 to 5 and y from -top to top, with top = 2.8125. In the
        // 1920 x 1200 window the bars are 60 pixels high, so y = 60 is the top edge, and y = 0
        // lies 600 pixels from the centre, where 540 make top: 2.8125 x 600 / 540 = 3.125. The
        // quarter turn carries the right edge from (5, 0) to (0, 5).
        glm::vec2 world;
    } cases[] = {
        {1920, 1080, {0, 0}, 1, 0, 960, 540, 1, {0, 0}},
        {1920, 1080, {1.5f, -2}, 1, 0, 960, 540, 1, {1.5f, -2}}, // the centre shows the camera position
        {1920, 1080, {0, 0}, 1, 0, 0, 0, 1, {-5, top}},          // top-left, y down
        {1920, 1080, {0, 0}, 2, 0, 1920, 540, 1, {2.5f, 0}},     // zoom 2 at the right edge
        {1440, 810, {0, 0}, 1, 0, 1440, 810, 1, {5, -top}},
        {1920, 1200, {0, 0}, 1, 0, 960, 60, 1, {0, top}}, // bars above and below
        {1920, 1200, {0, 0}, 1, 0, 960, 0, 1, {0, top * 600.0f / 540.0f}},
        {2560, 1080, {0, 0}, 1, 0, 320, 540, 1, {-5, 0}}, // bars left and right
        {1920, 1080, {0, 0}, 1, 0, 0, 0, 2, {-5, -top}},  // mode 2: bottom-left origin
        {1920, 1080, {0, 0}, 1, glm::half_pi<float>(), 1920, 540, 1, {0, 5}},
        {1920, 1080, {0, 0}, 1, 0, 0.25f, -0.5f, 3, {0.25f * 5.0f / 960.0f, -0.5f * top / 540.0f}}, // no pixel shift
    };
    for (const auto& c : cases)
    {
        window.width = c.width;
        window.height = c.height;
        view.cameraPosition = c.cameraPosition;
        view.cameraZoom = c.zoom;
        view.cameraRotation = c.rotation;
        view.UpdateViewMatrix();
        ExpectNear(Cursor(view, c.x, c.y, c.mode), c.world,
                   std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.x) + ", " +
                       std::to_string(c.y) + " mode " + std::to_string(c.mode));
    }
}

TEST(ViewportView, ScreenToWorldWithoutAWindowReturnsThePoint)
{
    // The window's own view is built before the engine holds the window.
    Window window("Quennary");
    EXPECT_EQ(window.screenView.window, nullptr);
    const glm::vec4 point(12.0f, 34.0f, 0.0f, 1.0f);
    EXPECT_EQ(window.screenView.ScreenToWorld(point, 1), point);
}

TEST(ViewportView, PixelSizeToWorldIgnoresCameraAndTranslation)
{
    ViewportView view(1920.0f, 1080.0f, kAspect);
    MakeSpaceView(view);
    view.cameraPosition = glm::vec2(3.0f, 4.0f);
    view.cameraZoom = 2.0f;
    view.UpdateViewMatrix();
    // 1920 pixels are the full width, 10 units, and 540 are half the height, 2.8125. A camera that
    // is moved and zoomed must leave both sizes alone.
    const glm::vec3 world = view.PixelSizeToWorld(glm::vec3(1920.0f, 540.0f, 0.0f));
    EXPECT_NEAR(world.x, 10.0f, 1e-4f);
    EXPECT_NEAR(world.y, 5.0f / kAspect, 1e-4f);
    EXPECT_NEAR(world.z, 0.0f, 1e-6f);

    // Letterboxed inside a taller target the drawn area is what counts.
    view.Resize(1920.0f, 1400.0f);
    EXPECT_NEAR(view.PixelSizeToWorld(glm::vec3(192.0f, 0.0f, 0.0f)).x, 1.0f, 1e-4f);
}

TEST(ViewportView, ViewMatrixFromTheCameraFields)
{
    ViewportView view(100.0f, 100.0f, 1.0f);
    view.cameraPosition = glm::vec2(2.0f, 3.0f);
    view.cameraZoom = 4.0f;
    view.cameraRotation = glm::half_pi<float>();
    view.UpdateViewMatrix();
    // translate(-x, -y, 1) x scale(zoom) x rotate(-rotation): the world x axis turns to -y, scaled by 4.
    const glm::vec4 p = view.viewMatrix * glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    // The point turns from (1, 0) to (0, -1), grows to (0, -4) and is then moved by (-2, -3),
    // ending at (-2, -7). The move comes last, so the zoom does not scale it.
    EXPECT_NEAR(p.x, -2.0f, 1e-5f);
    EXPECT_NEAR(p.y, -3.0f - 4.0f, 1e-5f);
    EXPECT_NEAR(p.z, 1.0f, 1e-5f);
}
