// What the window relays from GLFW: errors, exceptions of its slots, focus and iconify
// flags, and how it stands GLFW's own state changing under it.

#include "Window.h"
#include "WindowSystem.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Halvern;

namespace
{
// The text of what the window's next updates rethrow; empty when nothing came within about a second.
std::string NextRethrown(Window& window)
{
    for (int i = 0; i < 50; ++i)
    {
        try
        {
            window.Update(0.0f);
        }
        catch (const std::runtime_error& e)
        {
            return e.what();
        }
        glfwWaitEventsTimeout(0.02);
    }
    return "";
}

std::vector<std::string> slotCalls;
} // namespace

TEST(WindowGL, AGlfwErrorSurfacesOnceTheCallHasReturned)
{
    Window window("Quennary");
    window.Init();
    glfwWindowHint(0x7FFF0000, 0); // no such hint: GLFW reports an error to the window
    EXPECT_EQ(NextRethrown(window).rfind("GLFW threw an error (65539): ", 0), 0u);
    EXPECT_NO_THROW(window.Update(0.0f)) << "rethrown once";
    window.Shutdown();
}

TEST(WindowGL, AnExceptionInASlotIsRethrownAfterThePoll)
{
    Window window("Quennary");
    window.Init();
    window.resizeCallback = [](Window*) { throw std::runtime_error("the slot broke"); };
    glfwSetWindowSize(window.handle, 800, 600);
    EXPECT_EQ(NextRethrown(window), "the slot broke");
    EXPECT_EQ(window.width, 800) << "the size was applied before the slot ran";
    window.resizeCallback = nullptr;
    window.Shutdown();
}

// A display of the test's own: focus is shared by every window of an X server.
TEST(WindowGL, FocusAndIconifyFlagsAreSetBeforeTheirSlotsRun)
{
    Testing::PrivateDisplay display;
    Window window("Quennary");
    window.Init();
    slotCalls.clear();
    window.focusCallback = [](Window* w, bool focused) {
        slotCalls.push_back(std::string(focused ? "focused" : "unfocused") + (w->focused == focused ? "" : " late"));
    };
    window.iconifyCallback = [](Window* w, bool iconified) {
        slotCalls.push_back(std::string(iconified ? "iconified" : "restored") +
                            (w->iconified == iconified ? "" : " late"));
    };
    Testing::FocusWindow(window.handle);
    ASSERT_TRUE(Testing::PollUntil([&] { return !slotCalls.empty() && slotCalls.back() == "focused"; }));
    slotCalls.clear();

    glfwWindowHint(GLFW_DECORATED, GLFW_TRUE);
    GLFWwindow* other = glfwCreateWindow(200, 100, "Other", nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    Testing::FocusWindow(other);
    EXPECT_TRUE(Testing::PollUntil([&] { return !window.focused; }));
    Testing::SetIconicState(window.handle, true);
    EXPECT_TRUE(Testing::PollUntil([&] { return window.iconified; }));
    Testing::SetIconicState(window.handle, false);
    EXPECT_TRUE(Testing::PollUntil([&] { return !window.iconified; }));
    EXPECT_EQ(slotCalls, (std::vector<std::string>{"unfocused", "iconified", "restored"}));
    glfwDestroyWindow(other);
    window.Shutdown();
}

// GLFW frees its monitor array when monitors change: the window asks for the monitors
// each time it places itself, and clamps its index into them.
TEST(WindowGL, PlacingTheWindowAsksForTheMonitorsThereAreNow)
{
    Window window("Quennary");
    window.Init();
    window.monitorIndex = 7;
    window.monitorCount = 0; // as if the monitors had gone since
    window.SetDecorated(true);
    EXPECT_EQ(window.monitorIndex, 0);
    EXPECT_EQ(window.monitorCount, 1);
    int x = -1, y = -1, w = -1, h = -1;
    glfwGetWindowPos(window.handle, &x, &y);
    glfwGetWindowSize(window.handle, &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{240, 135, 1440, 810}));
    window.Shutdown();
}

TEST(WindowGL, AnErrorReportedAfterGlfwEndedDoesNotFailTheNextWindow)
{
    {
        Window window("Quennary");
        window.Init();
        window.Shutdown();
    }
    glfwPollEvents(); // GLFW is not initialised: it reports an error
    Window next("Quennary");
    EXPECT_NO_THROW(next.Init());
    EXPECT_NE(next.handle, nullptr);
    next.Shutdown();
}
