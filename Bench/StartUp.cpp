// Start-up to the first swapped frame, as a player waits for it: the game
// (build/bin/Quennary) against a bare GLFW program opening the same window and
// context (build/bin/BenchBareWindow). Each run starts the program afresh with
// FirstFrameExit preloaded, which ends it at its first swap. Needs a display
// (Xvfb); run from the repository root:
//
//   build/bin/BenchStartUp
//
// BM_StartUp/SideBySide starts the two alternately and gives the ratio of their
// medians (game_over_bare), the figure that matters; BM_StartUp/Bare and
// BM_StartUp/Game time each alone.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
// The directory of this benchmark, where the other programs are built.
std::string BinDirectory()
{
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self(path, length > 0 ? static_cast<std::size_t>(length) : 0);
    return self.substr(0, self.rfind('/') + 1);
}

// Runs the program with the preload and waits for it; false when it failed.
bool RunToFirstFrame(const std::string& program)
{
    std::vector<std::string> variables = {"LD_PRELOAD=" + BinDirectory() + "libFirstFrameExit.so",
                                          "QUENNARY_CONSOLE_LEVEL=3"};
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::string(*entry).rfind("LD_PRELOAD=", 0) != 0)
            variables.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    pid_t child = 0;
    if (access((BinDirectory() + "libFirstFrameExit.so").c_str(), R_OK) != 0 ||
        posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return false;
    // A program that never swaps is stopped after ten seconds.
    int status = 0;
    for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited)
    {
        if (waited == 10000)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        usleep(1000);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartUp(benchmark::State& state, const std::string& program)
{
    for (auto _ : state)
        if (!RunToFirstFrame(program))
        {
            state.SkipWithError(("failed to run " + program).c_str());
            break;
        }
}

void BM_StartUpBare(benchmark::State& state)
{
    StartUp(state, BinDirectory() + "BenchBareWindow");
}

void BM_StartUpGame(benchmark::State& state)
{
    StartUp(state, BinDirectory() + "Quennary");
}

// Bare and game started alternately, so a change in the machine's load
// reaches both alike; the medians and their ratio are the counters.
void BM_StartUpSideBySide(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::string programs[] = {BinDirectory() + "BenchBareWindow", BinDirectory() + "Quennary"};
    std::vector<double> milliseconds[2];
    for (auto _ : state)
        for (int i = 0; i < 2; ++i)
        {
            const Clock::time_point start = Clock::now();
            if (!RunToFirstFrame(programs[i]))
            {
                state.SkipWithError(("failed to run " + programs[i]).c_str());
                return;
            }
            milliseconds[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double bare = median(milliseconds[0]), game = median(milliseconds[1]);
    state.counters["bare_ms"] = bare;
    state.counters["game_ms"] = game;
    state.counters["game_over_bare"] = game / bare;
}
} // namespace

BENCHMARK(BM_StartUpSideBySide)
    ->Name("BM_StartUp/SideBySide")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30);
BENCHMARK(BM_StartUpBare)->Name("BM_StartUp/Bare")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_StartUpGame)->Name("BM_StartUp/Game")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
