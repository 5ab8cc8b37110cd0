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
// Where the test battle puts things (Assets/GameStates/TestBattle.gstate).
constexpr float kHandY = -2.05f;
constexpr float kManaX = -4.1f, kManaY = -1.85f;
constexpr float kEndTurnX = 4.0f, kEndTurnY = -2.05f;
constexpr float kBannerX = 3.7f, kBannerY = -1.2f;
// The player node of row 1, column 0, next to the centre line.
constexpr float kNodeX = -0.755f, kNodeY = 0.807f;

// The bright pixels of the mana number, as a pattern to compare.
std::string ManaDigits(const WindowPicture& picture)
{
    std::string pattern;
    for (int dy = -30; dy <= 30; dy += 3)
        for (int dx = -30; dx <= 30; dx += 3)
            pattern += At(picture, kManaX, kManaY, dx, dy).r > 150 ? '#' : '.';
    return pattern;
}

int BannerBrightPixels(const WindowPicture& picture)
{
    int bright = 0;
    for (int dx = -100; dx <= 100; dx += 2)
        for (int dy = -12; dy <= 12; dy += 2)
        {
            const Colour c = At(picture, kBannerX, kBannerY, dx, dy);
            bright += c.r > 180 && c.g > 180 && c.b > 170;
        }
    return bright;
}

} // namespace

// The test battle with real input: a unit card dragged from the hand lands on a node
// and the mana drops; the end-turn button ends the player's turn, the hand is
// discarded, the banner turns to the enemy and combat empties the mana.
TEST(CardPlayX, ACardDraggedOntoANodeLandsThereAndTheEndTurnButtonMovesThePhasesOn)
{
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty());
    const std::string folder = GameFolder("quennary_cardplay", "TestBattle",
                                          {{"TestBattle", ReadFile("Assets/GameStates/TestBattle.gstate")},
                                           {"LoadingScreen", ReadFile("Assets/GameStates/LoadingScreen.gstate")}});
    const std::string logPath = testing::TempDir() + "quennary_cardplay.log";
    const pid_t pid = StartGame(logPath, "2", folder);
    const ForeignWindow window = WaitForWindow(pid, "Quennary", 20.0);
    ASSERT_NE(window.id, 0u);

    // After the loading screen: five cards dealt and four mana.
    WindowPicture dealt;
    ASSERT_TRUE(WaitForPicture(
        window.id, [](const WindowPicture& p) { return HandDealt(p, kHandY); }, 20.0, dealt))
        << "no hand was dealt: " << dealt.WritePng("CardPlayX_deal");
    std::printf("Dealt: %s\n", dealt.WritePng("CardPlayX_dealt").c_str());
    int unit = -1;
    for (int i = 0; i < 5 && unit < 0; ++i)
        if (IsGold(At(dealt, CardX(i), kHandY)))
            unit = i;
    ASSERT_GE(unit, 0) << "no unit card in the hand";
    ASSERT_FALSE(IsGold(At(dealt, kNodeX, kNodeY, 0, -10)));
    const std::string manaBefore = ManaDigits(dealt);

    ASSERT_TRUE(DropOnNode(window.id, CardX(unit), kHandY, kNodeX, kNodeY, "CardPlayX_over"));
    WindowPicture played;
    EXPECT_TRUE(WaitForPicture(
        window.id, [](const WindowPicture& p) { return IsGold(At(p, kNodeX, kNodeY, 0, -10)) && LitPips(p) < 4; }, 5.0,
        played))
        << "the card did not land on the node";
    EXPECT_NE(ManaDigits(played), manaBefore) << "the mana number did not change";
    std::printf("Played: %s\n", played.WritePng("CardPlayX_played").c_str());
    const int bannerInTurn = BannerBrightPixels(played);

    ASSERT_TRUE(ClickAt(kEndTurnX, kEndTurnY));
    WindowPicture ended;
    EXPECT_TRUE(WaitForPicture(
        window.id,
        [](const WindowPicture& p) {
            bool handEmpty = true;
            for (int i = 0; i < 5; ++i)
                handEmpty = handEmpty && IsDark(At(p, CardX(i), kHandY));
            return handEmpty && LitPips(p) == 0;
        },
        10.0, ended))
        << "the turn did not end";
    // The unit stays on its node; the banner now names the enemy's turn.
    EXPECT_TRUE(IsGold(At(ended, kNodeX, kNodeY, 0, -10)));
    EXPECT_GT(bannerInTurn, 0);
    EXPECT_GT(BannerBrightPixels(ended), 0);
    std::printf("Ended: %s\n", ended.WritePng("CardPlayX_ended").c_str());

    SendCloseRequest(window.id);
    EXPECT_EQ(WaitForExit(pid), 0);
    const std::string log = ReadFile(logPath);
    EXPECT_EQ(log.find("Failed to create"), std::string::npos) << log;
}
