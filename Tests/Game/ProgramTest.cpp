#include "Capture.h"
#include "WindowSystem.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using Halvern::Testing::ReadFile;

namespace
{
// Starts the game as a person would, from the repository root, its output in a file.
pid_t StartGame(const std::string& logPath, const char* consoleLevel)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a failed test
        if (!std::freopen(logPath.c_str(), "w", stdout))
            _exit(127);
        setenv("QUENNARY_CONSOLE_LEVEL", consoleLevel, 1);
        execl(QUENNARY_EXECUTABLE, QUENNARY_EXECUTABLE, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The exit status, or -1 when the game had to be killed after 20 s.
int WaitForExit(pid_t pid)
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
} // namespace

TEST(ProgramGL, OpensOneBorderlessWindowAndClosesCleanly)
{
    const std::string logPath = testing::TempDir() + "quennary_close.log";
    const pid_t pid = StartGame(logPath, "0");
    auto window = Halvern::Testing::WaitForWindow(pid, "Quennary", 20.0);
    ASSERT_NE(window.id, 0u) << "no window titled Quennary";
    // The window opens at its first size and is then made borderless over the monitor.
    for (int i = 0; i < 100 && window.width != 1920; ++i)
    {
        usleep(50000);
        window = Halvern::Testing::WaitForWindow(pid, "Quennary", 1.0);
    }
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(window.width, 1920);
    EXPECT_EQ(window.height, 1080);

    Halvern::Testing::SendCloseRequest(window.id);
    EXPECT_EQ(WaitForExit(pid), 0);

    const std::string log = ReadFile(logPath);
    const std::size_t shutdown = log.find("Shutting down UILerpManager\n");
    const std::size_t lastShutdown = log.find("Shutting down Window\n");
    const std::size_t unload = log.find("Unloading UILerpManager\n");
    const std::size_t lastUnload = log.find("Unloading Window\n");
    EXPECT_NE(shutdown, std::string::npos) << log;
    EXPECT_LT(shutdown, log.find("Shutting down SteamManager\n"));
    EXPECT_LT(log.find("Shutting down SteamManager\n"), lastShutdown);
    EXPECT_LT(lastShutdown, unload);
    EXPECT_LT(log.find("Unloading SteamManager\n"), lastUnload);
    EXPECT_NE(lastUnload, std::string::npos);
}

TEST(ProgramGL, TerminateSignalClosesLikeTheWindow)
{
    const std::string logPath = testing::TempDir() + "quennary_term.log";
    const pid_t pid = StartGame(logPath, "0");
    ASSERT_NE(Halvern::Testing::WaitForWindow(pid, "Quennary", 20.0).id, 0u);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);
    EXPECT_NE(ReadFile(logPath).find("Unloading Window\n"), std::string::npos);
}
