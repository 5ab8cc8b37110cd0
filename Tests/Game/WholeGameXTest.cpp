#include "Capture.h"
#include "GameProcess.h"
#include "WindowPoints.h"
#include "WindowSystem.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace Halvern::Testing;

namespace
{
// The game run by real input from its first screen to its exit, each screen kept as a
// picture beside the test's files.
class WholeGameX : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(display.Name().empty());
        logPath = testing::TempDir() + "quennary_whole.log";
        pid = StartGame(logPath, "1");
        window = WaitForWindow(pid, "Quennary", 20.0);
        ASSERT_NE(window.id, 0u);
        Xdotool("mousemove 960 540");
    }
    void TearDown() override
    {
        if (pid > 0 && kill(pid, 0) == 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Polls the full-screen window until the test holds; the picture is kept under the name.
    bool Screen(const std::string& name, const std::function<bool(const WindowPicture&)>& test, double seconds = 10.0)
    {
        return ShowsScreen(window.id, "WholeGameX_" + name, test, seconds);
    }
    // Waits for the window's size (the window mode's change) to become the one given.
    bool WindowSize(int width, int height)
    {
        for (int i = 0; i < 100; ++i)
        {
            const ForeignWindow now = WaitForWindow(pid, "Quennary", 1.0);
            if (now.width == width && now.height == height)
                return true;
            usleep(50000);
        }
        return false;
    }
    PrivateDisplay display;
    std::string logPath;
    pid_t pid = -1;
    ForeignWindow window;
};
} // namespace

TEST_F(WholeGameX, FromTheSplashThroughABattleThePauseMenuAndTheCreditsToTheExit)
{
    // The splash: the school's logo first; a key brings the sound libraries' card at once.
    ASSERT_TRUE(
        Screen("splash", [](const WindowPicture& p) { return CountInBox(p, 0.0f, 0.5f, 1.0f, 0.8f, IsIvory) > 200; }));
    ASSERT_TRUE(Press("space"));
    ASSERT_TRUE(Screen(
        "sound", [](const WindowPicture& p) { return CountInBox(p, 0.0f, 1.1f, 0.4f, 0.4f, IsFrameGold) > 150; }));
    ASSERT_TRUE(Press("space"));
    ASSERT_TRUE(Press("space"));
    ASSERT_TRUE(Screen(
        "title", [](const WindowPicture& p) { return CountInBox(p, 0.0f, 0.0f, 3.0f, 0.5f, IsFrameGold) > 300; }));
    ASSERT_TRUE(Press("space"));

    const auto menu = MainMenuShown;
    ASSERT_TRUE(Screen("menu", menu));

    // Tutorial: the loading screen, then the battle with its end-turn button.
    ASSERT_TRUE(ClickAt(-1.7f, -0.8f));
    // The loading screen: its word under the turning ring, and no menu button.
    EXPECT_TRUE(Screen("loading", [](const WindowPicture& p) {
        return CountInBox(p, 0.0f, -1.8f, 0.6f, 0.15f, IsIvory) > 50 && !ButtonAt(p, -1.7f, 0.0f);
    }));
    const auto battle = BattleShown;
    ASSERT_TRUE(Screen("battle", battle, 20.0));

    // Escape pauses: the pause menu's six buttons.
    ASSERT_TRUE(Press("Escape"));
    const auto pause = [](const WindowPicture& p) {
        return ButtonAt(p, -1.65f, 0.3f) && ButtonAt(p, 1.65f, -1.3f) &&
               CountInBox(p, 0.0f, 1.75f, 1.0f, 0.3f, IsIvory) > 100;
    };
    ASSERT_TRUE(Screen("pause", pause));

    // Options: the music at a quarter, read back from the audio layer's bus; the window
    // made a window, then borderless again.
    ASSERT_TRUE(ClickAt(-1.65f, -1.3f));
    ASSERT_TRUE(Screen("options", [](const WindowPicture& p) {
        return SmallButtonAt(p, -2.8f, 0.62f) && SmallButtonAt(p, 2.8f, -0.38f) && SmallButtonAt(p, 1.4f, -1.38f);
    }));
    ASSERT_TRUE(ClickAt(-1.4f, 0.62f));
    ASSERT_TRUE(ClickAt(-1.4f, -1.38f));
    EXPECT_TRUE(WindowSize(1440, 810)) << "not made a window";
    {
        // The window stands centred at three quarters of the screen.
        const ForeignWindow now = WaitForWindow(pid, "Quennary", 1.0);
        WindowPicture windowed = GrabWindow(window.id);
        if (windowed.width > 0)
            std::printf("windowed: %s\n", windowed.WritePng("WholeGameX_windowed").c_str());
        const int x = now.x + static_cast<int>(0.75f * PixelX(0.0f));
        const int y = now.y + static_cast<int>(0.75f * PixelY(-1.38f));
        ASSERT_TRUE(Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                            " sleep 0.3 mousedown 1 sleep 0.1 mouseup 1 sleep 0.1"));
    }
    EXPECT_TRUE(WindowSize(1920, 1080)) << "not borderless again";
    ASSERT_TRUE(Xdotool("windowfocus " + std::to_string(window.id)));
    ASSERT_TRUE(ClickAt(1.4f, -1.38f));
    ASSERT_TRUE(Screen("pause_again", pause));

    // How to play opens over the pause menu and its Back closes it.
    ASSERT_TRUE(ClickAt(-1.65f, -0.5f));
    const auto howToPlay = [](const WindowPicture& p) {
        return SmallButtonAt(p, 0.0f, -2.45f) && CountInBox(p, 0.0f, 2.3f, 1.5f, 0.3f, IsIvory) > 100;
    };
    ASSERT_TRUE(Screen("how_to_play", howToPlay));
    ASSERT_TRUE(ClickAt(0.0f, -2.45f));
    ASSERT_TRUE(Screen("pause_after_how_to_play", pause));

    // Continue: the battle again.
    ASSERT_TRUE(ClickAt(-1.65f, 0.3f));
    ASSERT_TRUE(Screen("resumed", battle));

    // Escape, Credits, confirmed: the credits roll and end at the menu.
    ASSERT_TRUE(Press("Escape"));
    ASSERT_TRUE(Screen("pause_for_credits", pause));
    ASSERT_TRUE(ClickAt(1.65f, -0.5f));
    ASSERT_TRUE(Screen("credits_confirmation", [](const WindowPicture& p) {
        return SmallButtonAt(p, -1.0f, -0.95f) && SmallButtonAt(p, 1.0f, -0.95f);
    }));
    ASSERT_TRUE(ClickAt(-1.0f, -0.95f));
    ASSERT_TRUE(Screen(
        "credits",
        [](const WindowPicture& p) {
            return !SmallButtonAt(p, -1.0f, -0.95f) && CountInBox(p, 0.0f, 0.0f, 3.0f, 1.0f, IsIvory) > 200;
        },
        20.0));
    ASSERT_TRUE(Xdotool("mousemove 1900 1060"));
    ASSERT_TRUE(Screen("menu_after_credits", menu, 40.0)) << "the credits did not end at the menu";

    // Quit, confirmed: the program exits cleanly.
    ASSERT_TRUE(ClickAt(1.7f, -1.6f));
    ASSERT_TRUE(Screen("quit_confirmation", [](const WindowPicture& p) {
        return SmallButtonAt(p, -1.0f, -0.95f) && CountInBox(p, 0.0f, 0.85f, 1.5f, 0.3f, IsIvory) > 100;
    }));
    ASSERT_TRUE(ClickAt(-1.0f, -0.95f));
    EXPECT_EQ(WaitForExit(pid), 0);
    pid = -1;
    // The console's lines are written out by the end of the run at the latest.
    const std::string log = ReadFile(logPath);
    EXPECT_NE(log.find("The bus \"bus:/Master Bus/Music\" plays at volume 0.25"), std::string::npos)
        << "the music bus did not take the volume";
    EXPECT_EQ(log.find("Failed to create"), std::string::npos) << log;
}
