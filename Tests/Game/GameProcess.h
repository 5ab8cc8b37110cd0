#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// The game's executable run as its own process by the program tests.
namespace Halvern::Testing
{

// Starts the game as a person would, from the repository root (or the given folder),
// its output in a file and its error stream in another.
inline pid_t StartGame(const std::string& logPath, const char* consoleLevel, const std::string& folder = "")
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a failed test
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(127);
        if (!std::freopen((logPath + ".err").c_str(), "w", stderr))
            _exit(127);
        if (!std::freopen(logPath.c_str(), "w", stdout))
            _exit(127);
        setenv("QUENNARY_CONSOLE_LEVEL", consoleLevel, 1);
        execl(QUENNARY_EXECUTABLE, QUENNARY_EXECUTABLE, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Removes the folder when the test's process ends: each case runs in a process of its own.
inline void RemoveAtExit(const std::filesystem::path& folder)
{
    static std::vector<std::filesystem::path> folders;
    if (folders.empty())
        std::atexit([] {
            for (const std::filesystem::path& made : folders)
            {
                std::error_code ignored;
                std::filesystem::remove_all(made, ignored);
            }
        });
    folders.push_back(folder);
}

// A folder of the game's own Assets, except for its launch settings, which name
// `firstState`, and the game states, which are the given ones (name, text).
inline std::string GameFolder(const std::string& name, const std::string& firstState,
                              const std::vector<std::pair<std::string, std::string>>& states)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(testing::TempDir()) / (name + "_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Assets" / "GameStates");
    for (const fs::directory_entry& entry : fs::directory_iterator("Assets"))
    {
        const std::string item = entry.path().filename().string();
        if (item != "Launch.settings" && item != "GameStates")
            fs::create_directory_symlink(fs::absolute(entry.path()), folder / "Assets" / item);
    }
    std::ofstream(folder / "Assets" / "Launch.settings")
        << "{\"LaunchSettings\": {\"initGameState\": \"" << firstState << "\"}}\n";
    for (const auto& [state, text] : states)
        std::ofstream(folder / "Assets" / "GameStates" / (state + ".gstate")) << text;
    RemoveAtExit(folder);
    return folder.string();
}

// Every game state of the game's own Assets (name, text), to be changed and handed to `GameFolder`.
inline std::vector<std::pair<std::string, std::string>> GameStates()
{
    std::vector<std::pair<std::string, std::string>> states;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("Assets/GameStates"))
        if (entry.path().extension() == ".gstate")
        {
            std::ifstream file(entry.path());
            states.emplace_back(entry.path().stem().string(),
                                std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
        }
    return states;
}

// The exit status, or -1 when the game had to be killed after 20 s.
inline int WaitForExit(pid_t pid)
{
    int status = 0;
    for (int i = 0; i < 400; ++i)
    {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(50000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

} // namespace Halvern::Testing
