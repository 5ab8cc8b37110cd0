/*
 * Sends the window named events by string and checks what each leaves behind: its decorated flag,
 * GLFW's decoration attribute and its placement, on a 1920x1080 monitor.
 */
#include "EventSystem.h"
#include "Window.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

using namespace Halvern;

TEST(WindowGL, DecorateAndFullscreenEventsSwitchTheWindowsLook)
{
    Window window("Quennary");
    window.Init();
    EXPECT_EQ(window.listenedEvents, (std::vector<std::string>{"FullscreenWindow", "DecorateWindow"}));

    int x = -1, y = -1, w = -1, h = -1;
    // Nothing is polled before the queries below, so the handler must have finished when Send
    // returns.
    EventSystem::Send(&window, new NamedEvent("DecorateWindow"));
    glfwGetWindowPos(window.handle, &x, &y);
    glfwGetWindowSize(window.handle, &w, &h);
    EXPECT_TRUE(window.decorated);
    EXPECT_EQ(glfwGetWindowAttrib(window.handle, GLFW_DECORATED), GLFW_TRUE);
    // Three quarters of 1920x1080 is 1440x810; centring leaves (1920-1440)/2 = 240 and
    // (1080-810)/2 = 135.
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{240, 135, 1440, 810}));

    EventSystem::Send(&window, new NamedEvent("FullscreenWindow"));
    glfwGetWindowPos(window.handle, &x, &y);
    glfwGetWindowSize(window.handle, &w, &h);
    EXPECT_FALSE(window.decorated);
    EXPECT_EQ(glfwGetWindowAttrib(window.handle, GLFW_DECORATED), GLFW_FALSE);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 1920, 1080}));
    window.Shutdown();
}
