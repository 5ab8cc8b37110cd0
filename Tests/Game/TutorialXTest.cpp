#include "Capture.h"
#include "GameProcess.h"
#include "WindowPoints.h"
#include "WindowSystem.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using namespace Halvern::Testing;

namespace
{
// The tutorial's lesson panel (Assets/GameStates/Tutorial.gstate) and the end-turn button.
constexpr float kPanelX = 0.0f, kPanelY = 2.62f;
constexpr float kEndTurnX = 4.0f, kEndTurnY = -2.05f;

// Ivory letters over the panel's night blue.
int LessonTextPixels(const WindowPicture& picture)
{
    int bright = 0;
    for (int dx = -600; dx <= 600; dx += 3)
        for (int dy = -12; dy <= 12; dy += 2)
        {
            const Colour c = At(picture, kPanelX, kPanelY, dx, dy);
            bright += c.r > 200 && c.g > 200 && c.b > 190;
        }
    return bright;
}
} // namespace

// The tutorial in the real game: the first lesson fades in once the battle has begun;
// ending the first turn without a card fights the first combat and the next lesson,
// another text, takes its place.
TEST(TutorialX, TheLessonsFollowOneAnotherAsTheTurnsGoBy)
{
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty());
    const std::string folder = GameFolder("quennary_tutorial", "Tutorial",
                                          {{"Tutorial", ReadFile("Assets/GameStates/Tutorial.gstate")},
                                           {"LoadingScreen", ReadFile("Assets/GameStates/LoadingScreen.gstate")}});
    const std::string logPath = testing::TempDir() + "quennary_tutorial.log";
    const pid_t pid = StartGame(logPath, "2", folder);
    const ForeignWindow window = WaitForWindow(pid, "Quennary", 20.0);
    ASSERT_NE(window.id, 0u);

    WindowPicture first;
    // In the player's first turn.
    ASSERT_TRUE(WaitForPicture(
        window.id, [](const WindowPicture& p) { return LitPips(p) == 4 && LessonTextPixels(p) > 40; }, 25.0, first))
        << "no lesson: " << first.WritePng("TutorialX_start");
    usleep(500000);
    first = GrabWindow(window.id);
    std::printf("First lesson: %s\n", first.WritePng("TutorialX_first").c_str());

    ASSERT_TRUE(ClickAt(kEndTurnX, kEndTurnY));
    // The first lesson fades out with the first combat; the second fades in.
    WindowPicture gone;
    EXPECT_TRUE(WaitForPicture(
        window.id, [](const WindowPicture& p) { return LessonTextPixels(p) < 5; }, 20.0, gone))
        << gone.WritePng("TutorialX_between");
    WindowPicture second;
    EXPECT_TRUE(WaitForPicture(
        window.id, [](const WindowPicture& p) { return LessonTextPixels(p) > 40; }, 5.0, second))
        << "no second lesson: " << second.WritePng("TutorialX_second");
    usleep(500000);
    second = GrabWindow(window.id);
    std::printf("Second lesson: %s\n", second.WritePng("TutorialX_secondlesson").c_str());

    SendCloseRequest(window.id);
    EXPECT_EQ(WaitForExit(pid), 0);
    const std::string log = ReadFile(logPath);
    EXPECT_EQ(log.find("Failed to create"), std::string::npos) << log;
}
