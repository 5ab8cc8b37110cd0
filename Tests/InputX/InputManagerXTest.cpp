/*
 * Checks the InputManager against real GLFW events, with xdotool sending keys, buttons and wheel
 * clicks to a window on a private X server. PollUntil waits for an event to arrive, while Frame or
 * a direct Update call moves the frame counts on, so the tests decide when a frame has passed.
 */
#include "Engine.h"
#include "EventSystem.h"
#include "InputLog.h"
#include "InputManager.h"
#include "Window.h"
#include "WindowSystem.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Halvern;
using Halvern::Testing::PollUntil;
using Halvern::Testing::Xdotool;

namespace
{
constexpr int kKeyA = 65;

// A window on an X server of its own, its input wired to the InputManager.
class RealInput : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
        window.Init();
        // Init takes the window from the engine, so this has to be set before the next line.
        Engine::GetInstance()->window = &window;
        InputManager::GetInstance()->Init();
        Testing::FocusWindow(window.handle);
    }
    void TearDown() override
    {
        // The window belongs to the fixture and goes away with it, so the engine must not keep the
        // pointer.
        Engine::GetInstance()->window = nullptr;
        window.Shutdown();
    }

    // One frame as the engine runs it: the window polls, later the InputManager updates.
    void Frame()
    {
        window.Update(0.0f);
        InputManager::GetInstance()->Update(0.0f);
    }

    // Declared before the window so that the X server starts first and, as members are destroyed
    // in reverse order, stops last.
    Testing::PrivateDisplay display;
    Window window{"Quennary"};
    Testing::InputLog log;
};

const KeyState& Key(int code)
{
    return InputManager::keyStates[code];
}
}

TEST_F(RealInput, HeldKeyTriggersOnceCountsItsFramesAndReleasesOnce)
{
    ASSERT_TRUE(Xdotool("keydown a"));
    ASSERT_TRUE(PollUntil([] { return Key(kKeyA).down; }));
    EXPECT_TRUE(Key(kKeyA).pressed);
    EXPECT_FALSE(Key(kKeyA).up);
    EXPECT_EQ(Key(kKeyA).framesHeld, 0) << "a reader before the InputManager sees 0 in the frame of the press";
    EXPECT_EQ(log.lines, std::vector<std::string>{"KeyTriggered 65"});

    // Completes the frame of the press, as the wait above left framesHeld at 0. Two full frames
    // then bring it from 1 to 3.
    InputManager::GetInstance()->Update(0.0f);
    EXPECT_EQ(Key(kKeyA).framesHeld, 1);
    Frame();
    Frame();
    EXPECT_EQ(Key(kKeyA).framesHeld, 3);

    // The server repeats a held key after a while: that clears pressed only.
    ASSERT_TRUE(PollUntil([] { return !Key(kKeyA).pressed; })) << "no key repeat arrived";
    EXPECT_TRUE(Key(kKeyA).down);
    Frame();
    // 4 and not more: however many polls the wait for the repeat took, they did not count as
    // frames.
    EXPECT_EQ(Key(kKeyA).framesHeld, 4);
    EXPECT_EQ(log.lines.size(), 1u) << "repeats send nothing";

    ASSERT_TRUE(Xdotool("keyup a"));
    ASSERT_TRUE(PollUntil([] { return Key(kKeyA).up; }));
    EXPECT_TRUE(Key(kKeyA).released);
    EXPECT_FALSE(Key(kKeyA).down);
    EXPECT_EQ(Key(kKeyA).framesHeld, 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"KeyTriggered 65", "KeyReleased 65"}));

    // Released stays for the update of the release frame and clears at the next.
    InputManager::GetInstance()->Update(0.0f);
    // The first update after the release just sets releaseSeen, so systems that run after the
    // InputManager still see released in that frame.
    EXPECT_TRUE(Key(kKeyA).released);
    EXPECT_TRUE(Key(kKeyA).releaseSeen);
    Frame();
    EXPECT_FALSE(Key(kKeyA).released);
    EXPECT_FALSE(Key(kKeyA).releaseSeen);
    EXPECT_EQ(Key(kKeyA).framesHeld, 0);
}

TEST_F(RealInput, MouseButtonsCarryTheCursorPositionAndTheWheelItsOffset)
{
    ASSERT_TRUE(Xdotool("mousemove 300 200"));
    // xdotool moves in screen coordinates and GLFW reports window coordinates, so the equal
    // numbers depend on the window's content starting at the screen's origin.
    ASSERT_TRUE(PollUntil([] { return InputManager::cursorX == 300.0 && InputManager::cursorY == 200.0; }));
    EXPECT_TRUE(log.lines.empty()) << "moving sends nothing";

    ASSERT_TRUE(Xdotool("mousedown 1"));
    ASSERT_TRUE(PollUntil([] { return Key(0).down; }));
    EXPECT_TRUE(Key(0).pressed);
    Frame();
    Frame();
    EXPECT_EQ(Key(0).framesHeld, 2);
    EXPECT_TRUE(Key(0).pressed) << "a held button stays pressed until its release";

    // The left button's release is sent last, so once the wait below sees it, the right button's
    // press and release have arrived too.
    ASSERT_TRUE(Xdotool("mousemove 640 360 mousedown 3 mouseup 3 mouseup 1"));
    ASSERT_TRUE(PollUntil([] { return Key(0).up; }));
    EXPECT_TRUE(Key(0).released);
    EXPECT_EQ(Key(0).framesHeld, 0);
    EXPECT_TRUE(Key(1).released) << "X button 3 is GLFW's right button";
    EXPECT_TRUE(Key(1).up);

    ASSERT_TRUE(Xdotool("click 4 click 5"));
    // Four button lines and two wheel lines make six; X buttons 4 and 5 are the wheel, which GLFW
    // reports as offsets 1 and -1.
    ASSERT_TRUE(PollUntil([this] { return log.lines.size() >= 6; }));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"MouseButtonPressed 0 300 200", "MouseButtonPressed 1 640 360",
                                                   "MouseButtonReleased 1 640 360", "MouseButtonReleased 0 640 360",
                                                   "MouseScrollChanged 1", "MouseScrollChanged -1"}));
}
