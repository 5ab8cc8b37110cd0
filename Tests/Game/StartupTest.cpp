/*
 * Runs the real game executable in throwaway folders that lack the data it needs and checks how it
 * gives up. Each test passes a settings text to StartGameIn, which builds the folder, runs the
 * game through the shell and hands back exit code, standard output and standard error. The tests
 * compare the error text whole but only search the output for one line.
 */
#include "Capture.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using Halvern::Testing::ReadFile;

namespace
{
struct GameRun
{
    int status;
    std::string out;
    std::string err;
};

// Starts the game in a fresh folder holding Assets/Launch.settings with `settings` (none when null).
GameRun StartGameIn(const std::string& folder, const char* settings)
{
    // The process id keeps test processes running at the same time out of each other's folders.
    const std::string dir = testing::TempDir() + folder + "_" + std::to_string(getpid());
    EXPECT_EQ(std::system(("rm -rf " + dir + " && mkdir -p " + dir + "/Assets").c_str()), 0);
    // With null, Assets stays empty, which is the missing-file case.
    if (settings != nullptr)
    {
        std::FILE* file = std::fopen((dir + "/Assets/Launch.settings").c_str(), "w");
        std::fputs(settings, file);
        std::fclose(file);
    }
    // No display: the game must fail before it would open its window.
    const std::string command =
        "cd " + dir + " && env -u DISPLAY " + std::string(QUENNARY_EXECUTABLE) + " >" + dir + "/out.txt 2>" + dir + "/err.txt";
    // Blocks until the game exits, so both redirected files are complete when read below.
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), ReadFile(dir + "/out.txt"), ReadFile(dir + "/err.txt")};
}
} // namespace

TEST(Startup, MissingOrMalformedLaunchSettingsEndStartUp)
{
    const struct
    {
        const char* settings;
        // Last line of the expected error text, without its newline.
        const char* reason;
    } cases[] = {
        {nullptr, "Failed to load the file: \"Assets\\Launch.settings\" for reading!"},
        {"// broken\n{\"LaunchSettings\": {\"initGameState\": \"SplashScreen\",}}",
         "Failed to find the root object of: \"Assets\\Launch.settings\""},
    };
    // Gives each case its own folder: startup0, then startup1.
    int n = 0;
    for (const auto& c : cases)
    {
        const GameRun run = StartGameIn("startup" + std::to_string(n++), c.settings);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.err, std::string("An error occurred within Halvern\n"
                                       "An error ocurred in the engine!\nPlease check the info log for more "
                                       "details:\n\n") +
                               c.reason + "\n");
        EXPECT_NE(run.out.find("): Failed to find and load the game settings.\n"), std::string::npos);
    }
}

TEST(Startup, AMissingArchetypeListEndsStartUp)
{
    // These settings are well formed, so start-up gets past them and stops at the archetype list,
    // which the folder lacks.
    const GameRun run =
        StartGameIn("startup_archetypes", "{\"LaunchSettings\": {\"initGameState\": \"SplashScreen\"}}");
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.err, "An error occurred within Halvern\n"
                       "An error ocurred in the engine!\nPlease check the info log for more details:\n\n"
                       "Failed to load the file: \"Assets/Archetypes.coglist\" for reading!\n");
    EXPECT_NE(run.out.find("): Failed to load the file: \"Assets/Archetypes.coglist\" for reading!\n"),
              std::string::npos);
}
