/*
 * Runs the whole engine on a private X server and checks what F11 and Shift+M do, with the keys
 * sent by xdotool. A test builds a Script whose steps send input or wait for a state, and
 * RunEngine appends it to the engine's systems, so the steps run inside the frame loop. Results
 * gather in locals that the steps capture by reference and are checked mostly after Run returns.
 * The display must exist before the engine is initialised, and the script and its captured locals
 * must outlive the run.
 */
#include "AudioSystem.h"
#include "Engine.h"
#include "EventSystem.h"
#include "InputManager.h"
#include "Window.h"
#include "WindowSystem.h"

#include <GLFW/glfw3.h>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Halvern;
using Halvern::Testing::Xdotool;

namespace
{
constexpr int kKeyF11 = 300;
constexpr int kKeyM = 77;
constexpr int kKeyLeftShift = 340;

// A system after the engine's own that plays a script of steps, one step per frame
// until the step says it is done; the run ends after the last step, or fails when
// one step takes longer than a few seconds.
struct Script : HalvernObject
{
    using Step = std::function<bool()>;

    explicit Script(std::vector<Step> steps) : HalvernObject("Script"), steps(std::move(steps)) {}

    void Update(float) override
    {
        const auto now = std::chrono::steady_clock::now();
        // A default time_point marks a script that has not started, so the time limit counts from
        // the first update and leaves out the engine's start-up.
        if (current == 0 && stepStart == std::chrono::steady_clock::time_point())
            stepStart = now;
        // The size check comes first so that no step past the end is called. A step that returns
        // false is called again next frame, side effects included; after one that returns true,
        // the next step waits for the following frame.
        if (current < steps.size() && steps[current]())
        {
            ++current;
            stepStart = now;
        }
        // On a timeout current stays below steps.size(), which is how the tests tell a stalled run
        // from a finished one.
        if (current == steps.size() || now - stepStart > std::chrono::seconds(5))
            Engine::GetInstance()->running = false;
    }

    std::vector<Step> steps;
    std::size_t current = 0;
    std::chrono::steady_clock::time_point stepStart;
};

// Starts the game's engine on the test's own X server with the script as last system.
void RunEngine(Script& script)
{
    Engine* engine = Engine::GetInstance();
    // Must come first, since the lines below use the engine's window and its handle.
    engine->Init();
    engine->window->monitorIndex = 0;
    engine->window->SetDecorated(false);
    engine->systems.push_back(&script);
    // X delivers key events to the focused window, so without this the keys from xdotool might not
    // reach the engine.
    Testing::FocusWindow(engine->window->handle);
    EXPECT_TRUE(engine->Run());
}

const KeyState& Key(int code)
{
    // A reference to the live entry, so a step that calls this in each frame sees the current
    // state.
    return InputManager::keyStates[code];
}

std::size_t HandlersInRegistry()
{
    // One registry entry can hold several targets, each with its own listeners, so the sum runs
    // over both levels.
    std::size_t count = 0;
    for (const auto& [key, targets] : EventSystem::GetRegistry())
        for (const EventTarget& target : targets)
            count += target.listeners.size();
    return count;
}

struct Placement
{
    int x = -1, y = -1, w = -1, h = -1;
    bool operator==(const Placement&) const = default;
};

Placement PlacementOf(Window* window)
{
    Placement p;
    glfwGetWindowPos(window->handle, &p.x, &p.y);
    glfwGetWindowSize(window->handle, &p.w, &p.h);
    return p;
}

// Lets GoogleTest print a readable placement when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Placement& p)
{
    return out << p.w << "x" << p.h << " at (" << p.x << ", " << p.y << ")";
}
}

TEST(EngineKeysX, HeldF11TogglesTheBorderOncePerPress)
{
    Testing::PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";

    int toggles = 0;
    // Matches the SetDecorated(false) in RunEngine, so the starting state is not counted as a
    // toggle.
    bool lastDecorated = false;
    std::vector<Placement> placements;
    // Looked up at each call, because the steps are built before RunEngine initialises the engine.
    auto window = [] { return Engine::GetInstance()->window; };
    // Counted every frame, after the previous frame's engine keys.
    auto count = [&]
    {
        if (window()->decorated != lastDecorated)
        {
            ++toggles;
            lastDecorated = window()->decorated;
        }
    };
    auto frames = [&](int n)
    {
        // n is copied because the parameter is gone by the time the step runs, and seen keeps its
        // value between calls. frames(3) returns false three times and true on the fourth call.
        return [&, n, seen = 0]() mutable
        {
            count();
            return ++seen > n;
        };
    };
    auto until = [&](std::function<bool()> done)
    {
        // done is copied for the same reason. Counting before the condition means that frames
        // spent waiting are watched too.
        return [&, done]
        {
            count();
            return done();
        };
    };
    Script script({
        until([&] { return Xdotool("keydown F11"); }),
        until([] { return Key(kKeyF11).down; }),
        // Held past the server's first repeats.
        until([] { return !Key(kKeyF11).pressed && Key(kKeyF11).framesHeld > 10; }),
        frames(5),
        until([&] { return Xdotool("keyup F11"); }),
        until([] { return Key(kKeyF11).up; }),
        frames(3),
        until(
            [&]
            {
                // Taken before the second press goes out, so it shows the window as the first
                // toggle left it.
                placements.push_back(PlacementOf(window()));
                return Xdotool("keydown F11");
            }),
        until([] { return Key(kKeyF11).framesHeld > 5; }),
        until([&] { return Xdotool("keyup F11"); }),
        until([] { return Key(kKeyF11).up; }),
        frames(3),
        until(
            [&]
            {
                placements.push_back(PlacementOf(window()));
                return true;
            }),
    });
    RunEngine(script);

    EXPECT_EQ(script.current, script.steps.size()) << "the script stalled at step " << script.current;
    // Two presses, each held for several frames; a toggle per frame or per repeat would give more.
    EXPECT_EQ(toggles, 2);
    // With the border the window takes three quarters of a 1920x1080 screen, centred: (1920 -
    // 1440) / 2 = 240 and (1080 - 810) / 2 = 135. Without it, it fills the screen.
    EXPECT_EQ(placements, (std::vector<Placement>{{240, 135, 1440, 810}, {0, 0, 1920, 1080}}));
    EXPECT_EQ(HandlersInRegistry(), 0u) << "the run deletes every handler left";
}

namespace
{
// Stands in for the audio system's own volume handler.
struct VolumeLog : HalvernObject
{
    VolumeLog() : HalvernObject("VolumeLog")
    {
        // Registers this object by pointer with the audio system as target, so the log must
        // outlive the run.
        EventSystem::Connect<ChangeVolumeEvent>(AudioSystem::GetInstance(), this, "ChangeVolumeEvent",
                                                &VolumeLog::OnVolume);
    }
    // Copies what it needs out of the event; std::to_string writes six decimals, hence 0.000000 in
    // the expected text.
    void OnVolume(const ChangeVolumeEvent* e) { seen.push_back(e->bus + " " + std::to_string(e->volume)); }

    std::vector<std::string> seen;
};
}

TEST(EngineKeysX, ShiftMSendsTheMusicVolumeZeroToTheAudioSystemOncePerPress)
{
    Testing::PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    VolumeLog volume;
    std::size_t handlersDuringRun = 0;

    auto act = [](const char* arguments) { return [arguments] { return Xdotool(arguments); }; };
    Script script({
        act("keydown shift"),
        [] { return Key(kKeyLeftShift).down; },
        act("keydown m"),
        [] { return !Key(kKeyM).pressed && Key(kKeyM).framesHeld > 10; }, // held past the first repeats
        act("keyup m"),
        [] { return Key(kKeyM).up; },
        act("keydown m"),
        [] { return Key(kKeyM).framesHeld > 3; },
        act("keyup m keyup shift"),
        [] { return Key(kKeyM).up && Key(kKeyLeftShift).up; },
        // M alone does nothing.
        act("keydown m"),
        [] { return Key(kKeyM).framesHeld > 3; },
        act("keyup m"),
        [&]
        {
            // Counted while the engine still runs, because the registry is expected to be empty
            // afterwards. The value is overwritten in each frame until M is up.
            handlersDuringRun = HandlersInRegistry();
            return Key(kKeyM).up;
        },
    });
    RunEngine(script);

    EXPECT_EQ(script.current, script.steps.size()) << "the script stalled at step " << script.current;
    // M goes down three times but only the two presses with Shift held may send an event, one each
    // despite the repeats.
    EXPECT_EQ(volume.seen,
              (std::vector<std::string>{"bus:/Master Bus/Music 0.000000", "bus:/Master Bus/Music 0.000000"}));
    EXPECT_GE(handlersDuringRun, 3u) << "the window's two and this test's own";
}
