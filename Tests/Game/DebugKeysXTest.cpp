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
// Where the test battle (Assets/GameStates/TestBattle.gstate) puts its hand; its three
// enemies stand on the enemy's front nodes from the start.
constexpr float kHandY = -2.05f;

bool HandEmpty(const WindowPicture& picture)
{
    for (int i = 0; i < 5; ++i)
        if (!IsDark(At(picture, CardX(i), kHandY)))
            return false;
    return true;
}

} // namespace

// The test battle with real keys: with Left Shift held, K kills the three enemies on
// the board, and N moves the phase on, out of the player's turn, and out of a combat
// that nothing else here would end, into the next turn's new hand.
TEST(DebugKeysX, ShiftKKillsEveryEnemyUnitAndShiftNMovesThePhaseOn)
{
    PrivateDisplay display(false);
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

    // Each key held until the game shows it taken: a press within one slow frame is no hit.
    EXPECT_TRUE(ShiftKeyUntil(
        window.id, "k", "DebugKeysX_killed", [](const WindowPicture& p) { return EnemiesShown(p) == 0; }, 5.0));
    // Still the player's turn: the hand and the mana stay.
    const WindowPicture killed = GrabWindow(window.id);
    EXPECT_FALSE(HandEmpty(killed));
    EXPECT_EQ(LitPips(killed), 4);

    EXPECT_TRUE(ShiftKeyUntil(
        window.id, "n", "DebugKeysX_combat", [](const WindowPicture& p) { return HandEmpty(p) && LitPips(p) == 0; },
        10.0));

    // This battle has no combat manager: only the key ends its combat.
    usleep(1500000);
    EXPECT_TRUE(HandEmpty(GrabWindow(window.id)));
    EXPECT_TRUE(ShiftKeyUntil(
        window.id, "n", "DebugKeysX_nextturn", [](const WindowPicture& p) { return LitPips(p) == 4 && !HandEmpty(p); },
        15.0));
    EXPECT_EQ(EnemiesShown(GrabWindow(window.id)), 0);

    SendCloseRequest(window.id);
    EXPECT_EQ(WaitForExit(pid), 0);
    const std::string log = ReadFile(logPath);
    EXPECT_EQ(log.find("Failed to create"), std::string::npos) << log;
}
