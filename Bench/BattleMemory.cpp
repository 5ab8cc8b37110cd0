// Peak resident memory of the game after ten seconds in a battle, beside the
// bare window's (build/bin/BenchBareWindow clearing and swapping as long).
// The game runs from a scratch folder whose Assets are the repository's own
// but for Launch.settings, which opens "Battle" (override with
// QUENNARY_BENCH_STATE). Needs a display (Xvfb); run from the repository root:
//
//   build/bin/BenchBattleMemory
//
// The two run alternately, three times each; the counters are the medians of
// their peaks (VmHWM, read just before each is stopped) and game_over_bare.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

constexpr int kSeconds = 10;

std::string BinDirectory()
{
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self(path, length > 0 ? static_cast<std::size_t>(length) : 0);
    return self.substr(0, self.rfind('/') + 1);
}

// A folder whose Assets link to the repository's, with a Launch.settings of its own.
fs::path ScratchFolder(const std::string& state)
{
    char pattern[] = "/tmp/quennary_memory_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr)
        return {};
    const fs::path folder(made);
    fs::create_directory(folder / "Assets");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::absolute("Assets")))
        if (entry.path().filename() != "Launch.settings")
            fs::create_symlink(entry.path(), folder / "Assets" / entry.path().filename());
    std::ofstream(folder / "Assets" / "Launch.settings")
        << "{\n    \"LaunchSettings\": {\n        \"initGameState\": \"" << state << "\"\n    }\n}\n";
    return folder;
}

// The process's peak resident set, kB; 0 when it cannot be read.
long PeakKilobytes(pid_t child)
{
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Runs the program in the folder for kSeconds and gives its peak, kB; 0 when
// it did not start or ended early.
long RunAndMeasure(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder)
{
    std::vector<std::string> variables = {"QUENNARY_CONSOLE_LEVEL=3"};
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::string(*entry).rfind("QUENNARY_CONSOLE_LEVEL=", 0) != 0)
            variables.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const fs::path here = fs::current_path();
    fs::current_path(folder);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data());
    fs::current_path(here);
    if (spawned != 0)
        return 0;
    long peak = 0;
    int status = 0;
    for (int waited = 0; waited < kSeconds * 100; ++waited)
    {
        usleep(10000);
        if (waitpid(child, &status, WNOHANG) != 0)
            return 0;
        peak = std::max(peak, PeakKilobytes(child));
    }
    peak = std::max(peak, PeakKilobytes(child));
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
    return peak;
}

long Median(std::vector<long> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_BattleMemory(benchmark::State& state)
{
    const char* named = std::getenv("QUENNARY_BENCH_STATE");
    const fs::path folder = ScratchFolder(named != nullptr ? named : "Battle");
    if (folder.empty())
    {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::vector<long> bare, game;
    for (auto _ : state)
    {
        bare.push_back(RunAndMeasure(BinDirectory() + "BenchBareWindow", {std::to_string(kSeconds + 5)}, folder));
        game.push_back(RunAndMeasure(BinDirectory() + "Quennary", {}, folder));
        if (bare.back() == 0 || game.back() == 0)
        {
            state.SkipWithError("a program failed to run for ten seconds");
            break;
        }
    }
    fs::remove_all(folder);
    if (game.empty() || game.back() == 0)
        return;
    state.counters["bare_MB"] = Median(bare) / 1024.0;
    state.counters["game_MB"] = Median(game) / 1024.0;
    state.counters["game_over_bare"] = static_cast<double>(Median(game)) / static_cast<double>(Median(bare));
}
} // namespace

BENCHMARK(BM_BattleMemory)->Name("BM_Battle/PeakMemory")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
