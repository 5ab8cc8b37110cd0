#include "Capture.h"
#include "GameProcess.h"
#include "WindowPoints.h"
#include "WindowSystem.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace Halvern::Testing;

namespace
{
// Where the test battle puts things (Assets/GameStates/TestBattle.gstate): the hand,
// the mana orb, and the enemy node of each row at column 0, where its three enemies
// stand from the start.
constexpr float kHandY = -2.05f;
constexpr float kRowY[] = {2.1f, 0.8f, -0.5f};
constexpr float kFrontX[] = {0.95f, 0.75f, 0.55f};

bool HandEmpty(const WindowPicture& picture)
{
    for (int i = 0; i < 5; ++i)
        if (!IsDark(At(picture, CardX(i), kHandY)))
            return false;
    return true;
}

// An enemy card is maroon with a gold emblem; an empty node is grey over the night blue.
bool IsEnemyCard(Colour c)
{
    return c.r > c.g + 20 && c.r > c.b + 5;
}
// The rows whose front node shows an enemy card.
int EnemiesShown(const WindowPicture& picture)
{
    int shown = 0;
    for (int row = 0; row < 3; ++row)
    {
        int maroon = 0, points = 0;
        for (int dy = -80; dy <= 80; dy += 8)
            for (int dx = -50; dx <= 50; dx += 8)
            {
                maroon += IsEnemyCard(At(picture, kFrontX[row], kRowY[row], dx, dy));
                ++points;
            }
        shown += maroon * 5 > points;
    }
    return shown;
}

} // namespace

// The test battle with real keys: with Left Shift held, K kills the three enemies on
// the board, and N moves the phase on, out of the player's turn, and out of a combat
// that nothing else here would end, into the next turn's new hand.
TEST(DebugKeysX, ShiftKKillsEveryEnemyUnitAndShiftNMovesThePhaseOn)
{
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty());
    const std::string folder = GameFolder("quennary_debugkeys", "TestBattle",
                                          {{"TestBattle", ReadFile("Assets/GameStates/TestBattle.gstate")},
                                           {"LoadingScreen", ReadFile("Assets/GameStates/LoadingScreen.gstate")}});
    const std::string logPath = testing::TempDir() + "quennary_debugkeys.log";
    const pid_t pid = StartGame(logPath, "2", folder);
    const ForeignWindow window = WaitForWindow(pid, "Quennary", 20.0);
    ASSERT_NE(window.id, 0u);

    WindowPicture dealt;
    ASSERT_TRUE(WaitForPicture(
        window.id, [](const WindowPicture& p) { return LitPips(p) == 4 && !HandEmpty(p) && EnemiesShown(p) == 3; },
        20.0, dealt))
        << "no hand and three enemies: " << dealt.WritePng("DebugKeysX_start");
    std::printf("Dealt, three enemies: %s\n", dealt.WritePng("DebugKeysX_dealt").c_str());
    // Without a window manager nothing gives the shown window the keyboard: the pointer
    // over it, off the cards, and the focus set.
    ASSERT_TRUE(Xdotool("mousemove 960 60 windowfocus --sync " + std::to_string(window.id) + " sleep 0.5"));

    ASSERT_TRUE(ShiftKey("k"));
    WindowPicture killed;
    EXPECT_TRUE(WaitForPicture(
        window.id, [](const WindowPicture& p) { return EnemiesShown(p) == 0; }, 5.0, killed))
        << "the enemies are still there: " << killed.WritePng("DebugKeysX_kill");
    std::printf("Killed: %s\n", killed.WritePng("DebugKeysX_killed").c_str());
    // Still the player's turn: the hand and the mana stay.
    EXPECT_FALSE(HandEmpty(killed));
    EXPECT_EQ(LitPips(killed), 4);

    ASSERT_TRUE(ShiftKey("n"));
    WindowPicture combat;
    EXPECT_TRUE(WaitForPicture(
        window.id, [](const WindowPicture& p) { return HandEmpty(p) && LitPips(p) == 0; }, 10.0, combat))
        << "the turn did not end: " << combat.WritePng("DebugKeysX_turn");
    std::printf("Combat: %s\n", combat.WritePng("DebugKeysX_combat").c_str());

    // This battle has no combat manager: only the key ends its combat.
    usleep(1500000);
    EXPECT_TRUE(HandEmpty(GrabWindow(window.id)));
    ASSERT_TRUE(ShiftKey("n"));
    WindowPicture next;
    EXPECT_TRUE(WaitForPicture(
        window.id, [](const WindowPicture& p) { return LitPips(p) == 4 && !HandEmpty(p); }, 15.0, next))
        << "no next turn: " << next.WritePng("DebugKeysX_next");
    std::printf("Next turn: %s\n", next.WritePng("DebugKeysX_nextturn").c_str());
    EXPECT_EQ(EnemiesShown(next), 0);

    SendCloseRequest(window.id);
    EXPECT_EQ(WaitForExit(pid), 0);
    const std::string log = ReadFile(logPath);
    EXPECT_EQ(log.find("Failed to create"), std::string::npos) << log;
}
