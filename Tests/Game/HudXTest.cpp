#include "Capture.h"
#include "GameProcess.h"
#include "WindowPoints.h"
#include "WindowSystem.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

using namespace Halvern::Testing;

namespace
{
// Where the battle puts things (Assets/GameStates/Battle.gstate).
constexpr float kHandY = -1.9f;
constexpr float kEndTurnX = 4.0f, kEndTurnY = -2.05f;
// The column-0 nodes of the three rows: the player's and the enemy's.
constexpr float kRowY[3] = {2.104f, 0.807f, -0.5f};
constexpr float kPlayerX[3] = {-0.95f, -0.755f, -0.557f};
constexpr float kEnemyX[3] = {0.948f, 0.74f, 0.542f};
// A unit on a node: 0.72 x 1.008; its badges and status row in those units.
constexpr float kUnitW = 0.72f, kUnitH = 1.008f;

// A tooltip's effect name is pure red.
bool IsRed(Colour c)
{
    return c.r > 170 && c.g < 60 && c.b < 60;
}
// The incoming-damage star, an enemy's board token.
bool IsCrimson(Colour c)
{
    return c.r > 120 && c.r > c.g + 60 && c.r > c.b + 30;
}
// An enemy's board token: deep crimson.
bool IsToken(Colour c)
{
    return c.r > 60 && c.r > c.g + 40 && c.r > c.b + 20;
}
bool IsTeal(Colour c)
{
    return c.g > 110 && c.b > 100 && c.g > c.r + 40;
}

// Pixels of a kind in a world rectangle, sampled every other pixel.
template <typename Test>
int CountIn(const WindowPicture& picture, float x0, float y0, float x1, float y1, Test test)
{
    int n = 0;
    for (int px = PixelX(x0); px <= PixelX(x1); px += 2)
        for (int py = PixelY(y1); py <= PixelY(y0); py += 2)
        {
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height)
                continue;
            const unsigned char* c = picture.At(px, py);
            n += test(Colour{c[0], c[1], c[2]});
        }
    return n;
}
int CountAround(const WindowPicture& picture, float x, float y, float half, bool (*test)(Colour))
{
    return CountIn(picture, x - half, y - half, x + half, y + half, test);
}

// The highest world y of a red pixel in the rectangle; -10 when none.
float TopRed(const WindowPicture& picture, float x0, float y0, float x1, float y1)
{
    for (int py = PixelY(y1); py <= PixelY(y0); ++py)
        for (int px = PixelX(x0); px <= PixelX(x1); ++px)
        {
            const unsigned char* c = picture.At(px, py);
            if (IsRed(Colour{c[0], c[1], c[2]}))
                return (540.0f - static_cast<float>(py)) / 192.0f;
        }
    return -10.0f;
}

// The bright pixels of a badge's number, as a pattern to compare.
std::string Digits(const WindowPicture& picture, float x, float y)
{
    std::string pattern;
    for (int dy = -10; dy <= 10; dy += 2)
        for (int dx = -10; dx <= 10; dx += 2)
            pattern += At(picture, x, y, dx, dy).g > 200 ? '#' : '.';
    return pattern;
}

bool RestOn(float x, float y, double seconds)
{
    return Xdotool("mousemove " + Pixel(x, y) + " sleep " + std::to_string(seconds));
}
} // namespace

// The battle with real input and a dealt hand of Vanguard, Vanguard, Rally, Rally and
// Sentinel: resting on Rally shows its effect box with its icon, moving off removes it;
// a unit played facing an enemy shows its badges, takes Rally's Unbreakable icon and
// shows its card enlarged on hover; the preview marks the enemy's coming loss and none
// for the shielded unit, and combat then kills the enemy and leaves the unit whole.
TEST(HudX, TooltipsBadgesIconsAndThePredictionOnTheBattle)
{
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty());
    namespace fs = std::filesystem;
    // The battle's first enemies are the ones a Vanguard under Rally's shield kills
    // without a scratch: a Shade or a Wisp.
    std::string battle = ReadFile("Assets/GameStates/Battle.gstate");
    const std::string pool = "\"easySpawnPool\": [";
    const std::size_t from = battle.find(pool);
    ASSERT_NE(from, std::string::npos);
    battle.replace(from, battle.find(']', from) + 1 - from, pool + "\"Shade\", \"Wisp\"]");
    const std::string folder =
        GameFolder("quennary_hud", "Battle",
                   {{"Battle", battle}, {"LoadingScreen", ReadFile("Assets/GameStates/LoadingScreen.gstate")}});
    // The battle's own list, cut to the five cards this test plays: the whole deck is dealt.
    fs::remove(fs::path(folder) / "Assets" / "CardLists");
    fs::create_directories(fs::path(folder) / "Assets" / "CardLists");
    std::ofstream(fs::path(folder) / "Assets" / "CardLists" / "Battle.txt")
        << "Vanguard\nVanguard\nRally\nRally\nSentinel\n";
    const std::string logPath = testing::TempDir() + "quennary_hud.log";
    const pid_t pid = StartGame(logPath, "2", folder);
    const ForeignWindow window = WaitForWindow(pid, "Quennary", 20.0);
    ASSERT_NE(window.id, 0u);

    WindowPicture dealt;
    ASSERT_TRUE(WaitForPicture(
        window.id, [](const WindowPicture& p) { return HandDealt(p, kHandY); }, 20.0, dealt))
        << "no hand was dealt: " << dealt.WritePng("HudX_deal");
    Xdotool("sleep 0.5");
    dealt = GrabWindow(window.id);
    int unit = -1, rally = -1;
    for (int i = 0; i < 5; ++i)
    {
        if (IsGold(At(dealt, CardX(i), kHandY)))
            unit = unit < 0 ? i : unit;
        else if (rally < 0)
            rally = i;
    }
    ASSERT_GE(unit, 0) << dealt.WritePng("HudX_hand");
    ASSERT_GE(rally, 0) << dealt.WritePng("HudX_hand");

    // Rally's box: its red name left of the card (right of it at the left edge), its icon in the corner.
    const float rallyX = CardX(rally);
    const float boxRight = rallyX - 0.6375f;
    // The window's colour fringes give a few red pixels anywhere: counted against the dealt hand.
    const int fringe = CountIn(dealt, boxRight - 1.5f, -2.8f, boxRight, -1.2f, IsRed);
    // The box shows after its delay; a loaded machine draws its frames late, so it is waited for.
    ASSERT_TRUE(RestOn(rallyX, kHandY, 1.0));
    WindowPicture hovered;
    EXPECT_TRUE(WaitForPicture(
        window.id,
        [&](const WindowPicture& p) {
            return CountIn(p, boxRight - 1.5f, -2.8f, boxRight, -1.2f, IsRed) > fringe + 40;
        },
        6.0, hovered))
        << "no effect box beside the card";
    // Its icon fades in with it, in the corner beside the effect's name.
    EXPECT_TRUE(WaitForPicture(
        window.id,
        [&](const WindowPicture& p) {
            const float nameTop = TopRed(p, boxRight - 1.5f, -2.8f, boxRight, -1.2f);
            return CountIn(p, boxRight - 0.18f, nameTop - 0.25f, boxRight - 0.03f, nameTop + 0.1f, IsTeal) > 10;
        },
        6.0, hovered))
        << "no Unbreakable icon in the box's corner";
    std::printf("Tooltip: %s\n", hovered.WritePng("HudX_tooltip").c_str());
    ASSERT_TRUE(RestOn(-2.6f, -1.0f, 0.2));
    WindowPicture away;
    EXPECT_TRUE(WaitForPicture(
        window.id,
        [&](const WindowPicture& p) {
            return CountIn(p, boxRight - 1.5f, -2.8f, boxRight, -1.2f, IsRed) <= fringe + 5;
        },
        6.0, away))
        << away.WritePng("HudX_away");

    // A row with an enemy at its front.
    int row = -1;
    for (int r = 0; r < 3 && row < 0; ++r)
        if (CountAround(dealt, kEnemyX[r] - 0.2f, kRowY[r] + 0.3f, 0.05f, IsToken) > 10)
            row = r;
    ASSERT_GE(row, 0) << "no enemy on the board: " << dealt.WritePng("HudX_board");
    const float vx = kPlayerX[row], vy = kRowY[row];
    const float ex = kEnemyX[row], ey = kRowY[row];

    ASSERT_TRUE(DropOnNode(window.id, CardX(unit), kHandY, vx, vy, "HudX_over"));
    WindowPicture placed;
    ASSERT_TRUE(WaitForPicture(
        window.id, [&](const WindowPicture& p) { return IsGold(At(p, vx, vy, 0, -10)) && LitPips(p) < 4; }, 5.0,
        placed))
        << "the Vanguard did not land: " << placed.WritePng("HudX_placed");
    // Its attack and health badges under it, in their rims.
    ASSERT_TRUE(RestOn(-2.6f, -1.0f, 0.4));
    placed = GrabWindow(window.id);
    const int manaLeft = LitPips(placed);
    EXPECT_GT(CountAround(placed, vx - 0.37f * kUnitW, vy - 0.42f * kUnitH, 0.11f, IsGold), 8);
    EXPECT_GT(CountAround(placed, vx + 0.37f * kUnitW, vy - 0.42f * kUnitH, 0.11f, IsTeal), 8);

    // Rally, played anywhere: the Vanguard gets Unbreakable, shown under it, fading in.
    const float rallyNow = CardX(rally > unit ? rally - 1 : rally) + kCardSpacing * 0.5f;
    ASSERT_TRUE(Drag(rallyNow, kHandY, -2.6f, 0.8f));
    WindowPicture shielded;
    EXPECT_TRUE(WaitForPicture(
        window.id,
        [&](const WindowPicture& p) {
            return LitPips(p) == manaLeft - 1 && CountAround(p, vx, vy - 0.4f * kUnitH, 0.04f, IsTeal) > 6;
        },
        8.0, shielded))
        << "no status icon: " << shielded.WritePng("HudX_icon");
    std::printf("Icon: %s\n", shielded.WritePng("HudX_icon").c_str());
    // The preview: the enemy will fall, the shielded Vanguard lose nothing.
    // (Colour fringes and sparks leave a few crimson pixels anywhere.)
    const int onEnemy = CountAround(shielded, ex + 0.48f * kUnitW, ey - 0.28f * kUnitH, 0.11f, IsCrimson);
    const int onUnit = CountAround(shielded, vx + 0.48f * kUnitW, vy - 0.28f * kUnitH, 0.11f, IsCrimson);
    EXPECT_GT(onEnemy, 30) << "no incoming damage on the enemy";
    EXPECT_LT(onUnit, onEnemy / 5) << "incoming damage shown on the shielded unit";

    // Resting on the placed unit: its card picture enlarged on its right.
    const auto rightOf = [&](const WindowPicture& p) {
        return CountIn(p, vx + 0.3f, vy - 0.3f, vx + 0.9f, vy + 0.3f, IsGold);
    };
    const int goldBefore = rightOf(shielded);
    ASSERT_TRUE(RestOn(vx, vy, 1.0));
    WindowPicture enlarged;
    EXPECT_TRUE(WaitForPicture(
        window.id, [&](const WindowPicture& p) { return rightOf(p) > goldBefore + 30; }, 6.0, enlarged))
        << "no enlarged picture";
    std::printf("Enlarged: %s\n", enlarged.WritePng("HudX_enlarged").c_str());
    ASSERT_TRUE(RestOn(-2.6f, -1.0f, 0.2));
    WindowPicture rested;
    EXPECT_TRUE(WaitForPicture(
        window.id, [&](const WindowPicture& p) { return rightOf(p) < goldBefore + 30; }, 6.0, rested))
        << rested.WritePng("HudX_rested");
    // The enlarged picture may still be fading off the badge: read it once two
    // pictures a moment apart agree.
    std::string healthBefore = Digits(rested, vx + 0.37f * kUnitW, vy - 0.42f * kUnitH);
    for (int tries = 0; tries < 25; ++tries)
    {
        usleep(200000);
        const std::string again = Digits(GrabWindow(window.id), vx + 0.37f * kUnitW, vy - 0.42f * kUnitH);
        if (again == healthBefore)
            break;
        healthBefore = again;
    }

    // Combat does what was shown: the enemy dies, the Vanguard keeps its health.
    ASSERT_TRUE(ClickAt(kEndTurnX, kEndTurnY));
    WindowPicture fought;
    EXPECT_TRUE(WaitForPicture(
        window.id, [&](const WindowPicture& p) { return CountAround(p, ex - 0.2f, ey + 0.3f, 0.05f, IsToken) <= 10; },
        15.0, fought))
        << "the enemy did not fall: " << fought.WritePng("HudX_fought");
    std::printf("Fought: %s\n", fought.WritePng("HudX_fought").c_str());
    EXPECT_NE(healthBefore.find('#'), std::string::npos);
    EXPECT_EQ(Digits(fought, vx + 0.37f * kUnitW, vy - 0.42f * kUnitH), healthBefore);
    EXPECT_TRUE(IsGold(At(fought, vx, vy, 0, -10)));

    SendCloseRequest(window.id);
    EXPECT_EQ(WaitForExit(pid), 0);
    const std::string log = ReadFile(logPath);
    EXPECT_EQ(log.find("Failed to create"), std::string::npos) << log;
    EXPECT_EQ(log.find("CardDisplay on"), std::string::npos) << log;
}
