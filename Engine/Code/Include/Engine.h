#pragma once

#include "FrameClock.h"

#include <csignal>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace Halvern
{

class HalvernObject;
class Window;

// Owns the window and the ordered list of engine systems, and runs the frame loop.
class Engine
{
public:
    static Engine* GetInstance();

    // Starts Steam, collects the systems in their fixed order and opens the window.
    void Init();
    // Starts the systems, runs frames until the window closes, then tears down.
    // False when an exception ended the run (it has been reported).
    bool Run();
    HalvernObject* FindSystem(const std::string& name) const;
    static void ReportException(const std::exception& e);

    bool running = false;
    bool debug = false;
    Window* window = nullptr;
    std::vector<HalvernObject*> systems;
    std::uint64_t frameCount = 0;

    // Set from a signal handler (Ctrl+C, a polite kill): the loop ends after the
    // current frame, as for a close request.
    static volatile std::sig_atomic_t closeSignalled;

private:
    Engine() = default;
    void RunFrame();
    void HandleEngineKeys();
    void MuteMusic();
    void TearDown();

    FrameClock clock;
};

} // namespace Halvern
