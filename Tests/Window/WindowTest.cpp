/*
 * Drives real GLFW windows through decoration, scaling, creation and resizing, comparing the
 * Window's own fields with what GLFW reports. Each test runs Init before touching the handle and
 * ends with Shutdown, which must clear the handle. The expected numbers hold only on a 1920x1080
 * primary monitor.
 */
#include "Window.h"
#include "Renderer.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

using namespace Halvern;

namespace
{
void ExpectPlacement(GLFWwindow* handle, int x, int y, int w, int h)
{
    int px = -1, py = -1, pw = -1, ph = -1;
    glfwGetWindowPos(handle, &px, &py);
    glfwGetWindowSize(handle, &pw, &ph);
    EXPECT_EQ(px, x);
    EXPECT_EQ(py, y);
    EXPECT_EQ(pw, w);
    EXPECT_EQ(ph, h);
}
} // namespace

TEST(WindowGL, DecorationSwitchesBetweenMonitorSizeAndThreeQuartersCentred)
{
    Window window("Quennary");
    // With no handle yet, the flag is all that can change; Init then has to create the window
    // decorated.
    window.SetDecorated(true); // before Init: only the flag
    EXPECT_TRUE(window.decorated);
    EXPECT_EQ(window.handle, nullptr);
    window.Init();
    ASSERT_NE(window.handle, nullptr);
    EXPECT_TRUE(Renderer::glLoaded);
    EXPECT_TRUE(window.focused);
    EXPECT_EQ(glfwGetWindowAttrib(window.handle, GLFW_DECORATED), GLFW_TRUE);

    window.SetDecorated(false);
    ExpectPlacement(window.handle, 0, 0, 1920, 1080);
    // No events are polled here, so these fields must already be current when SetDecorated
    // returns.
    EXPECT_EQ(window.framebufferWidth, 1920);
    EXPECT_EQ(window.framebufferHeight, 1080);
    EXPECT_EQ(window.screenView.width, 1920.0f);
    EXPECT_EQ(glfwGetWindowAttrib(window.handle, GLFW_DECORATED), GLFW_FALSE);

    window.SetDecorated(true);
    ExpectPlacement(window.handle, 240, 135, 1440, 810);
    EXPECT_EQ(window.width, 1440);
    EXPECT_EQ(window.height, 810);
    EXPECT_EQ(window.screenView.height, 810.0f);

    window.SetDecorated(false);
    ExpectPlacement(window.handle, 0, 0, 1920, 1080);

    window.Shutdown();
    EXPECT_EQ(window.handle, nullptr);
    EXPECT_FALSE(Renderer::glLoaded);
}

TEST(WindowGL, ScaleToMonitorClampsTheFactor)
{
    Window window("Quennary");
    window.Init();
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    // A factor of 2 is held to 1, giving the full monitor size.
    window.ScaleToMonitor(monitor, 2.0f);
    EXPECT_EQ(window.width, 1920);
    EXPECT_EQ(window.height, 1080);
    // Unclamped, 0.05 would give 96x54; the expected 192x108 is a tenth of the monitor, the lower
    // limit.
    window.ScaleToMonitor(monitor, 0.05f);
    EXPECT_EQ(window.width, 192);
    EXPECT_EQ(window.height, 108);
    window.Shutdown();
}

TEST(WindowGL, CreatedBorderlessAtTheMonitorOriginWhenNotDecorated)
{
    Window window("Quennary");
    window.monitorIndex = 5; // clamped to the one monitor there is
    window.Init();
    EXPECT_EQ(window.monitorIndex, 0);
    ExpectPlacement(window.handle, 0, 0, 1920, 1080);
    window.Shutdown();
}

namespace
{
// Kept at namespace scope because the slot's lambda captures nothing.
int resizeCalls = 0;
}

TEST(WindowGL, SizeCallbackResizesTheScreenViewThenRunsTheSlot)
{
    Window window("Quennary");
    window.Init();
    window.resizeCallback = [](Window* w) {
        ++resizeCalls;
        // Equality here shows the view was resized before the slot ran.
        EXPECT_EQ(w->screenView.width, static_cast<float>(w->framebufferWidth));
    };
    glfwSetWindowSize(window.handle, 800, 600);
    // The resize may arrive later as an event, so this waits up to about one second (50 x 0.02)
    // and stops at the first call.
    for (int i = 0; i < 50 && resizeCalls == 0; ++i)
    {
        glfwWaitEventsTimeout(0.02);
    }
    EXPECT_GE(resizeCalls, 1);
    EXPECT_EQ(window.width, 800);
    EXPECT_EQ(window.screenView.width, 800.0f);
    window.Shutdown();
}
