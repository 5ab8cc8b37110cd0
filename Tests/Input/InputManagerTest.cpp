/*
 * Drives the InputManager's callbacks by hand, with a null window, and checks the key table and
 * the events that result. A callback writes to InputManager::keyStates at once, while Update moves
 * an entry on by one frame, so the tests choose the order of the two and then read the entry. Keys
 * and mouse buttons share that static table, indexed by their code, and an InputLog collects the
 * events as text lines. The last test instead checks which callback slots of a window Init fills.
 */
#include "InputManager.h"
#include "Engine.h"
#include "InputLog.h"
#include "Window.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Halvern;
using Lines = std::vector<std::string>;

namespace
{
constexpr int kKeyA = 65;

// Expected values for one entry, in the order the brace lists use: {true, false, true, false, 0,
// false} is a key just pressed and not yet updated. The entry's tapped field is not compared here,
// so a test that depends on it has to check it itself.
struct Flags
{
    bool pressed, released, down, up;
    int framesHeld;
    bool releaseSeen;
};

void ExpectState(int code, const Flags& want, const std::string& when)
{
    // The code is used as an index without a check, so it must lie inside the table.
    const KeyState& got = InputManager::keyStates[code];
    EXPECT_EQ(got.pressed, want.pressed) << when;
    EXPECT_EQ(got.released, want.released) << when;
    EXPECT_EQ(got.down, want.down) << when;
    EXPECT_EQ(got.up, want.up) << when;
    EXPECT_EQ(got.framesHeld, want.framesHeld) << when;
    EXPECT_EQ(got.releaseSeen, want.releaseSeen) << when;
}

void Key(int action)
{
    InputManager::OnKey(nullptr, kKeyA, 38, action, 0);
}

void Update()
{
    // framesHeld goes up by one per call; it counts updates, not the time passed in.
    InputManager::GetInstance()->Update(1.0f / 60.0f);
}
}

TEST(InputManager, KeyEntryFollowsTheFrameRules)
{
    Testing::InputLog log;
    ExpectState(kKeyA, {false, false, false, true, 0, false}, "at start");

    // Each step, then the entry it leaves.
    struct Step
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; they
        // reach the manager through static functions.
        void (*act)();
        Flags after;
    };
    // The order matters, as each row starts from the entry the row before it left. The first
    // release takes framesHeld from 2 to 0, the update after it sets releaseSeen, and the next one
    // clears released and releaseSeen together.
    const Step steps[] = {
        {"press", [] { Key(GLFW_PRESS); }, {true, false, true, false, 0, false}},
        {"update", Update, {true, false, true, false, 1, false}},
        {"repeat", [] { Key(GLFW_REPEAT); }, {false, false, true, false, 1, false}},
        {"update", Update, {false, false, true, false, 2, false}},
        {"release", [] { Key(GLFW_RELEASE); }, {false, true, false, true, 0, false}},
        {"update", Update, {false, true, false, true, 0, true}},
        {"update", Update, {false, false, false, true, 0, false}},
        {"press", [] { Key(GLFW_PRESS); }, {true, false, true, false, 0, false}},
        {"release", [] { Key(GLFW_RELEASE); }, {false, true, false, true, 0, false}},
        // A tap between two updates counts as held for the next one.
        {"update", Update, {false, true, false, true, 1, true}},
        // Pressed again before the release was cleared: releaseSeen is left set...
        {"press", [] { Key(GLFW_PRESS); }, {true, false, true, false, 0, true}},
        {"update", Update, {true, false, true, false, 1, true}},
        {"release", [] { Key(GLFW_RELEASE); }, {false, true, false, true, 0, true}},
        // ...so the next release is cleared at its first update.
        {"update", Update, {false, false, false, true, 0, false}},
    };
    int n = 0;
    for (const Step& step : steps)
    {
        step.act();
        ExpectState(kKeyA, step.after, "step " + std::to_string(++n) + ": " + step.what);
    }
    // Three presses and three releases give six lines; the repeat and the updates add none.
    EXPECT_EQ(log.lines, (Lines{"KeyTriggered 65", "KeyReleased 65", "KeyTriggered 65", "KeyReleased 65",
                                "KeyTriggered 65", "KeyReleased 65"}));
}

// A key pressed and released between two updates (a quick tap at a low frame rate) is
// triggered, framesHeld 1, in exactly one frame, as a held key is; so is a mouse button.
TEST(InputManager, ATapBetweenTwoUpdatesIsTriggeredInExactlyOneFrame)
{
    Testing::InputLog log;
    const struct
    {
        const char* what;
        void (*press)();
        void (*release)();
        int code;
    } cases[] = {
        {"key", [] { Key(GLFW_PRESS); }, [] { Key(GLFW_RELEASE); }, kKeyA},
        {"mouse button", [] { InputManager::OnMouseButton(nullptr, 1, GLFW_PRESS, 0); },
         [] { InputManager::OnMouseButton(nullptr, 1, GLFW_RELEASE, 0); }, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.press();
        c.release();
        // Holds framesHeld as read after each update. After a tap the key is already up, yet the
        // first update must still give 1, and the second must take it back to 0.
        std::vector<int> held;
        for (int frame = 0; frame < 3; ++frame)
        {
            Update();
            held.push_back(InputManager::keyStates[c.code].framesHeld);
        }
        EXPECT_EQ(held, (std::vector<int>{1, 0, 0}));

        // Held over an update, then released: counted while held only.
        c.press();
        // This update already counts the press as frame 1, so the release must not lead to a
        // second 1: both updates after it read 0.
        Update();
        c.release();
        held.clear();
        for (int frame = 0; frame < 2; ++frame)
        {
            Update();
            held.push_back(InputManager::keyStates[c.code].framesHeld);
        }
        EXPECT_EQ(held, (std::vector<int>{0, 0}));
        EXPECT_FALSE(InputManager::keyStates[c.code].tapped);
    }
}

TEST(InputManager, CodesOutsideTheTableChangeNothingAndSendNothing)
{
    Testing::InputLog log;
    // -1 is GLFW_KEY_UNKNOWN and 348 is GLFW_KEY_LAST, so even the highest GLFW key code counts as
    // outside the table.
    for (int code : {-1, 348, 1000})
    {
        InputManager::OnKey(nullptr, code, 0, GLFW_PRESS, 0);
        InputManager::OnKey(nullptr, code, 0, GLFW_RELEASE, 0);
    }
    InputManager::OnMouseButton(nullptr, -1, GLFW_PRESS, 0);
    EXPECT_TRUE(log.lines.empty());
    // Goes over the whole table, because a write through a bad index could land in some other
    // entry.
    for (const KeyState& state : InputManager::keyStates)
        ASSERT_TRUE(state.up && !state.down && !state.pressed && !state.released);
}

TEST(InputManager, MouseButtonsCarryTheLastCursorPositionAndScrollTheVerticalOffset)
{
    Testing::InputLog log;
    // Before the cursor has moved.
    InputManager::OnMouseButton(nullptr, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    InputManager::OnCursorPosition(nullptr, 640.75, 360.25);
    // Exact comparison works here because .75 and .25 have exact binary forms; the fraction must
    // survive, not be rounded to a pixel.
    EXPECT_EQ(InputManager::cursorX, 640.75);
    EXPECT_EQ(InputManager::cursorY, 360.25);
    Update();
    Update();
    // Buttons get no repeat event, so pressed is still true after two updates.
    ExpectState(GLFW_MOUSE_BUTTON_RIGHT, {true, false, true, false, 2, false}, "right held two frames");

    // Press and release within one poll.
    InputManager::OnMouseButton(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    InputManager::OnMouseButton(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    ExpectState(GLFW_MOUSE_BUTTON_LEFT, {false, true, false, true, 0, false}, "left tapped");
    InputManager::OnMouseButton(nullptr, GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
    ExpectState(GLFW_MOUSE_BUTTON_RIGHT, {false, true, false, true, 0, false}, "right released");

    // The horizontal offset 2.0 leaves no trace in the log; the line carries just the vertical -1.
    InputManager::OnScroll(nullptr, 2.0, -1.0);
    EXPECT_EQ(log.lines, (Lines{"MouseButtonPressed 1 0 0", "MouseButtonPressed 0 640.75 360.25",
                                "MouseButtonReleased 0 640.75 360.25", "MouseButtonReleased 1 640.75 360.25",
                                "MouseScrollChanged -1"}));
}

TEST(InputManager, InitFillsTheInputSlotsOfTheEnginesWindow)
{
    InputManager::GetInstance()->Init(); // without a window: nothing to fill
    // Constructed but not initialised, as the test needs just its callback slots.
    Window window("Quennary");
    Engine::GetInstance()->window = &window;
    InputManager::GetInstance()->Init();
    EXPECT_EQ(window.keyCallback, &InputManager::OnKey);
    EXPECT_EQ(window.mouseButtonCallback, &InputManager::OnMouseButton);
    EXPECT_EQ(window.cursorPositionCallback, &InputManager::OnCursorPosition);
    EXPECT_EQ(window.scrollCallback, &InputManager::OnScroll);
    EXPECT_EQ(window.focusCallback, nullptr);
    // The engine holds a plain pointer to this local window, so it is reset before the window goes
    // out of scope.
    Engine::GetInstance()->window = nullptr;
    EXPECT_EQ(InputManager::GetInstance()->GetName(), "InputManager");
}
