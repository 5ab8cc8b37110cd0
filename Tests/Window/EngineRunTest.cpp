/*
 * Runs the real engine loop and steers it from within. StartGame initialises the engine and
 * appends a Probe, whose callback runs during an update to inspect the window, ask for a close,
 * throw or clear the running flag; Run then returns and the test examines what is left. Engine,
 * TimeSystem and the probe are reached through process-wide pointers, so the fixture resets them
 * after each case. Three cases swap in a fake clock to make the frame count predictable.
 */
#include "Capture.h"
#include "Engine.h"
#include "SteamApi.h"
#include "TimeSystem.h"
#include "Window.h"
#include "WindowSystem.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Halvern;
using Halvern::Testing::LogCapture;

namespace
{
// A system appended after the engine's own, driving each test from inside the loop.
struct Probe : HalvernObject
{
    Probe() : HalvernObject("Probe") {}
    void Update(float) override
    {
        ++updates;
        if (onUpdate)
            onUpdate(*this);
    }
    void Draw() override { ++draws; }
    void Shutdown() override { shutDown = true; }
    void Unload() override { unloaded = true; }

    int updates = 0;
    int draws = 0;
    bool shutDown = false;
    bool unloaded = false;
    // A plain function pointer, so callbacks cannot capture; they reach the engine through its
    // singleton and the probe through the argument.
    void (*onUpdate)(Probe&) = nullptr;
};

Probe* probe = nullptr;

// The engine is one for the process: each case leaves it as it found it, torn down
// even when its run ended in an exception (which skips the engine's own tear-down).
class EngineGL : public testing::Test
{
protected:
    void TearDown() override
    {
        Engine* engine = Engine::GetInstance();
        // Run leaves the window null once it has torn the engine down, so a window still here
        // means that step was skipped. The block then repeats the engine's order: systems shut
        // down from last to first, the window after them, and the same reverse pass for Unload
        // before the window is deleted.
        if (engine->window)
        {
            for (auto it = engine->systems.rbegin(); it != engine->systems.rend(); ++it)
                (*it)->Shutdown();
            engine->window->Shutdown();
            for (auto it = engine->systems.rbegin(); it != engine->systems.rend(); ++it)
                (*it)->Unload();
            delete engine->window;
            engine->window = nullptr;
            engine->systems.clear();
            SteamAPI_Shutdown();
        }
        // The engine does not delete the probe, which is why its counters can still be read after
        // Run; the fixture owns it.
        delete probe;
        probe = nullptr;
        engine->running = false;
        engine->debug = false;
        engine->frameCount = 0;
        TimeSystem::GetInstance()->clock = nullptr;
    }
};

void StartGame()
{
    Engine* engine = Engine::GetInstance();
    engine->Init();
    engine->window->monitorIndex = 0;
    engine->window->SetDecorated(false);
    probe = new Probe();
    // Pushed after Init, at the back of the list, so the reverse tear-down reaches the probe
    // first.
    engine->systems.push_back(probe);
}
} // namespace

TEST_F(EngineGL, CloseRequestEndsTheLoopAndTearsDownInReverseOrder)
{
    LogCapture capture(0);
    StartGame();
    Engine* engine = Engine::GetInstance();
    // Fourteen engine systems and the probe; the list of names further down holds the same
    // fourteen plus the window.
    EXPECT_EQ(engine->systems.size(), 15u);
    EXPECT_EQ(engine->window->title, "Quennary");
    EXPECT_TRUE(engine->window->vsync);

    probe->onUpdate = [](Probe& p) {
        Window* window = Engine::GetInstance()->window;
        if (p.updates == 1)
        {
            EXPECT_EQ(Testing::WindowSystemTitle(window->handle), "Quennary");
            int x = -1, y = -1, w = 0, h = 0;
            glfwGetWindowPos(window->handle, &x, &y);
            glfwGetWindowSize(window->handle, &w, &h);
            EXPECT_EQ(x, 0);
            EXPECT_EQ(y, 0);
            EXPECT_EQ(w, 1920);
            EXPECT_EQ(h, 1080);
        }
        if (p.updates == 3)
            Testing::SendCloseRequest(window->handle);
    };

    EXPECT_TRUE(engine->Run());
    // At least three rather than exactly three: the request is sent in the third update, and the
    // loop may run on until it is received.
    EXPECT_GE(probe->updates, 3);
    EXPECT_EQ(probe->draws, probe->updates) << "the frame of the close request is finished, drawing included";
    EXPECT_TRUE(probe->shutDown);
    EXPECT_TRUE(probe->unloaded);
    EXPECT_EQ(engine->window, nullptr);
    EXPECT_TRUE(engine->systems.empty());

    const std::string log = capture.Text();
    const char* order[] = {"UILerpManager",   "Transitioner",     "WindowStateManager",
                           "ArchetypeSystem", "AudioSystem",      "InputManager",
                           "SpaceManager",    "EventSystem",      "ResourceManager",
                           "TimeSystem",      "ComponentFactory", "LaunchSettings",
                           "Logger",          "SteamManager",     "Window"};
    for (const char* stage : {"Shutting down ", "Unloading "})
    {
        std::size_t at = log.find(std::string(stage) + "Probe");
        ASSERT_NE(at, std::string::npos) << stage;
        for (const char* name : order)
        {
            // Searching on from the previous match enforces the order, and the newline keeps
            // "Window" from matching "WindowStateManager".
            const std::size_t next = log.find(std::string(stage) + name + "\n", at);
            ASSERT_NE(next, std::string::npos) << stage << name;
            at = next;
        }
    }
    EXPECT_LT(log.find("Shutting down Window"), log.find("Unloading Probe"));
}

TEST_F(EngineGL, ExceptionFromAnUpdateIsReportedAndSkipsTearDown)
{
    StartGame();
    probe->onUpdate = [](Probe& p) {
        if (p.updates == 2)
            throw std::runtime_error("a component broke");
    };
    // Started after StartGame, so output from initialisation stays out of the captured text.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Engine::GetInstance()->Run());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Something throw an exception and it wasn't handled, crashing the engine."), std::string::npos);
    EXPECT_NE(out.find("Please check the info log for more details:\n\na component broke"), std::string::npos);
    EXPECT_NE(err.find("An error occurred within Halvern\nAn error ocurred in the engine!"), std::string::npos);
    EXPECT_FALSE(probe->shutDown);
    EXPECT_FALSE(probe->unloaded);
}

namespace
{
// Shared by the fake clocks and not reset between cases, so they rely on time differences, not on
// absolute values.
double fakeNow = 0.0;
}

TEST_F(EngineGL, DebugFlagShowsTheFrameRateInTheTitle)
{
    StartGame();
    Engine* engine = Engine::GetInstance();
    engine->debug = true;
    // Each reading moves time forward by 0.1 seconds, so the result does not depend on the
    // machine's speed. The title is written after the eleventh update, and the twelfth is the
    // first to see it.
    TimeSystem::GetInstance()->clock = [] { return fakeNow += 0.1; };
    probe->onUpdate = [](Probe& p) {
        Window* window = Engine::GetInstance()->window;
        if (p.updates <= 11)
        {
            EXPECT_EQ(window->title, "Quennary") << "the eleventh frame reports after its update";
        }
        if (p.updates == 12)
        {
            EXPECT_EQ(window->title, "Quennary - 11 FPS");
            EXPECT_EQ(Testing::WindowSystemTitle(window->handle), "Quennary - 11 FPS");
            Engine::GetInstance()->running = false;
        }
    };
    EXPECT_TRUE(engine->Run());
}

TEST_F(EngineGL, WithoutDebugTheTitleNeverChanges)
{
    StartGame();
    Engine* engine = Engine::GetInstance();
    TimeSystem::GetInstance()->clock = [] { return fakeNow += 0.25; };
    probe->onUpdate = [](Probe& p) {
        Engine* e = Engine::GetInstance();
        EXPECT_EQ(e->window->title, "Quennary");
        if (p.updates == 6)
        {
            // Six updates have begun by now, so a count below 5 shows that it was reset on the way
            // even though no title is written.
            EXPECT_LT(e->frameCount, 5u) << "the count is reset about once a second";
            e->running = false;
        }
    };
    EXPECT_TRUE(engine->Run());
}

// While the window is iconified a frame updates but draws nothing, swaps nothing and is not
// counted: the frame rate reads 0.
TEST_F(EngineGL, AnIconifiedWindowIsNotDrawnNorCountedAndTheTitleReadsZeroFps)
{
    StartGame();
    Engine* engine = Engine::GetInstance();
    engine->debug = true;
    Testing::SetIconicState(engine->window->handle, true);
    // The state change arrives through the window system, so the flag is awaited before the loop
    // starts; otherwise the first frames could still be drawn and counted.
    ASSERT_TRUE(Testing::PollUntil([] { return Engine::GetInstance()->window->iconified; }));
    TimeSystem::GetInstance()->clock = [] { return fakeNow += 0.1; };
    probe->onUpdate = [](Probe& p) {
        Engine* e = Engine::GetInstance();
        EXPECT_EQ(e->frameCount, 0u);
        if (p.updates == 12)
        {
            EXPECT_EQ(e->window->title, "Quennary - 0 FPS");
            e->running = false;
        }
    };
    EXPECT_TRUE(engine->Run());
    EXPECT_EQ(probe->updates, 12);
    EXPECT_EQ(probe->draws, 0);
}
