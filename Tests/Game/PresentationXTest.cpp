#include "Capture.h"
#include "GameProcess.h"
#include "WindowPoints.h"
#include "WindowSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace Halvern::Testing;

namespace
{
// Where the battle puts things (Assets/GameStates/Battle.gstate).
constexpr float kHandY = -1.9f;
constexpr float kEndTurnX = 4.0f, kEndTurnY = -2.05f;
constexpr float kDeckButtonX = -4.55f, kDiscardButtonX = -3.8f, kPileButtonY = -0.62f;
constexpr float kNodeX = -0.755f, kNodeY = 0.807f;
// The viewer's title and its first card: six to a row inside margins of 2 and 0.8.
constexpr float kTitleX = 0.0f, kTitleY = 2.4f;
constexpr float kFirstCardX = -2.575f, kFirstCardY = 1.4175f;

// Pixels of a box of half sizes (in world units) round a point that differ between two pictures.
int Differing(const WindowPicture& a, const WindowPicture& b, float x, float y, float halfWidth, float halfHeight)
{
    int n = 0;
    for (int py = PixelY(y + halfHeight); py < PixelY(y - halfHeight); ++py)
        for (int px = PixelX(x - halfWidth); px < PixelX(x + halfWidth); ++px)
        {
            const unsigned char *p = a.At(px, py), *q = b.At(px, py);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
        }
    return n;
}

// Gold pixels in a box round a point.
int GoldIn(const WindowPicture& picture, float x, float y, float halfWidth, float halfHeight)
{
    int n = 0;
    for (int py = PixelY(y + halfHeight); py < PixelY(y - halfHeight); py += 2)
        for (int px = PixelX(x - halfWidth); px < PixelX(x + halfWidth); px += 2)
        {
            const unsigned char* c = picture.At(px, py);
            n += IsGold({c[0], c[1], c[2]});
        }
    return n;
}

int Count(const std::string& log, const std::string& line)
{
    int n = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++n;
    return n;
}

// The names the deck viewer logged it shows, in its order.
std::vector<std::string> ShownByTheDeck(const std::string& log)
{
    const std::string mark = "CardPileDisplay: the Deck shows ";
    const std::size_t at = log.rfind(mark);
    std::vector<std::string> names;
    if (at == std::string::npos)
        return names;
    std::istringstream list(log.substr(at + mark.size(), log.find('\n', at) - at - mark.size()));
    for (std::string name; std::getline(list >> std::ws, name, ',');)
        names.push_back(name);
    return names;
}

// Every picture it reaches, kept as a PNG and named, so a failure can be looked at.
struct Screens
{
    std::string Keep(const WindowPicture& picture, const std::string& name)
    {
        const std::string path = picture.WritePng("PresentationX_" + name);
        std::printf("%s: %s\n", name.c_str(), path.c_str());
        return path;
    }
};
} // namespace

// The battle by real input: END TURN takes its hover look, the deck button opens the
// viewer with the deck's cards sorted by name, the arrow keys scroll it and a click
// closes it; in the combat an attack shakes the view, and the audio layer and the
// ship's controller report the card sounds and the ship's hit animation.
TEST(PresentationX, FeedbackViewerShakeAndSoundsInTheBattle)
{
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty());
    // The level as it is, but for its camera: an ordinary blow's shake lasts a frame or
    // two, less than the software renderer takes for one, so this copy shakes twenty times
    // as hard.
    std::string battle = ReadFile("Assets/GameStates/Battle.gstate");
    const std::string strength = "\"defaultShakeStrength\": 1.0";
    ASSERT_NE(battle.find(strength), std::string::npos);
    battle.replace(battle.find(strength), strength.size(), "\"defaultShakeStrength\": 20.0");
    const std::string folder =
        GameFolder("quennary_presentation", "Battle",
                   {{"Battle", battle}, {"LoadingScreen", ReadFile("Assets/GameStates/LoadingScreen.gstate")}});
    const std::string logPath = testing::TempDir() + "quennary_presentation.log";
    // Debug lines too: the audio layer's and the viewer's reports.
    const pid_t pid = StartGame(logPath, "0", folder);
    const ForeignWindow window = WaitForWindow(pid, "Quennary", 20.0);
    ASSERT_NE(window.id, 0u);
    Screens screens;

    ASSERT_TRUE(Xdotool("mousemove " + Pixel(0.0f, 0.3f)));
    WindowPicture dealt;
    ASSERT_TRUE(WaitForPicture(
        window.id, [](const WindowPicture& p) { return HandDealt(p, kHandY); }, 25.0, dealt))
        << "no hand was dealt: " << screens.Keep(dealt, "deal");
    usleep(500000);
    dealt = GrabWindow(window.id);
    screens.Keep(dealt, "dealt");

    // Hovering END TURN: it blends to its hover look and grows a little; leaving, it
    // blends back. The blends go by frames, so the waits allow for slow ones.
    ASSERT_TRUE(Xdotool("mousemove " + Pixel(kEndTurnX, kEndTurnY)));
    WindowPicture hovered;
    EXPECT_TRUE(WaitForPicture(
        window.id,
        [&](const WindowPicture& p) { return Differing(dealt, p, kEndTurnX, kEndTurnY, 0.9f, 0.32f) > 1500; }, 5.0,
        hovered))
        << "END TURN kept its look";
    screens.Keep(hovered, "end_turn_hovered");
    ASSERT_TRUE(Xdotool("mousemove " + Pixel(0.0f, 0.3f)));
    WindowPicture left;
    EXPECT_TRUE(WaitForPicture(
        window.id, [&](const WindowPicture& p) { return Differing(dealt, p, kEndTurnX, kEndTurnY, 0.9f, 0.32f) < 200; },
        8.0, left))
        << "END TURN did not go back to its own look: " << screens.Keep(left, "end_turn_left");

    // The deck button opens the viewer: its title, its cards in their grid.
    ASSERT_TRUE(ClickAt(kDeckButtonX, kPileButtonY));
    WindowPicture opened;
    EXPECT_TRUE(WaitForPicture(
        window.id,
        [](const WindowPicture& p) {
            return GoldIn(p, kTitleX, kTitleY, 0.8f, 0.15f) > 40 &&
                   GoldIn(p, kFirstCardX, kFirstCardY, 0.4f, 0.55f) > 300;
        },
        5.0, opened))
        << "the viewer did not open: " << screens.Keep(opened, "viewer_missing");
    // Once the cards have slid into place.
    WindowPicture previous = opened;
    EXPECT_TRUE(WaitForPicture(
        window.id,
        [&](const WindowPicture& p) {
            const bool still = Differing(previous, p, kFirstCardX, kFirstCardY, 0.45f, 0.65f) == 0;
            previous = p;
            return still;
        },
        5.0, opened));
    screens.Keep(opened, "viewer_open");
    // The hand stays under the curtain.
    EXPECT_GT(Differing(dealt, opened, CardX(2), kHandY, 2.0f, 0.5f), 20000);

    // Down held a tenth of a second: the grid rises. A press and release that both fall
    // inside one frame (a slow frame, on a busy machine) scroll nothing, so a person
    // would press again.
    WindowPicture scrolled;
    int risen = 0;
    for (int press = 0; press < 8 && risen <= 1500; ++press)
    {
        ASSERT_TRUE(Xdotool("keydown Down sleep 0.12 keyup Down sleep 0.4"));
        scrolled = GrabWindow(window.id);
        risen = Differing(opened, scrolled, kFirstCardX, kFirstCardY, 0.45f, 0.65f);
    }
    screens.Keep(scrolled, "viewer_scrolled");
    EXPECT_GT(risen, 1500) << "the grid did not move";

    // A click on the curtain closes it.
    ASSERT_TRUE(ClickAt(3.5f, -1.6f));
    WindowPicture closed;
    EXPECT_TRUE(WaitForPicture(
        window.id, [&](const WindowPicture& p) { return Differing(dealt, p, CardX(2), kHandY, 2.0f, 0.5f) < 2000; },
        10.0, closed))
        << "the viewer stayed open: " << screens.Keep(closed, "viewer_stuck");
    screens.Keep(closed, "viewer_closed");

    // A unit onto the front of the middle row, then the combat: hits shake the view.
    int unit = -1;
    for (int i = 0; i < 5 && unit < 0; ++i)
        if (IsGold(At(closed, CardX(i), kHandY, 0, -20)))
            unit = i;
    ASSERT_GE(unit, 0) << "no unit card in the hand";
    ASSERT_TRUE(DropOnNode(window.id, CardX(unit), kHandY, kNodeX, kNodeY, "PresentationX_over"));
    usleep(500000);
    ASSERT_TRUE(Xdotool("mousemove " + Pixel(0.0f, -1.0f) + " sleep 0.5"));
    const WindowPicture before = GrabWindow(window.id);
    ASSERT_TRUE(ClickAt(kEndTurnX, kEndTurnY));
    ASSERT_TRUE(Xdotool("mousemove " + Pixel(0.0f, -1.0f)));
    // The pile buttons never change by themselves: a frame in which they moved was
    // shaken. A blow's shake lasts a few frames, so the window is read as fast as it can be.
    WindowPicture shaken;
    bool moved = false;
    const auto start = std::chrono::steady_clock::now();
    while (!moved && std::chrono::steady_clock::now() - start < std::chrono::seconds(25))
    {
        shaken = GrabWindow(window.id);
        moved = shaken.width == 1920 &&
                Differing(before, shaken, (kDeckButtonX + kDiscardButtonX) / 2.0f, kPileButtonY, 0.7f, 0.45f) > 150;
    }
    EXPECT_TRUE(moved) << "no frame of the combat was shaken: " << screens.Keep(shaken, "not_shaken");
    screens.Keep(shaken, "shaken");
    // The ship's blow and the units' may come well after the first shake on a slow machine:
    // the round is over once the next turn fills the mana again (the hand it deals may hold
    // more than five cards, when a unit that died drew one).
    WindowPicture next;
    bool nextTurn = false;
    while (!nextTurn && std::chrono::steady_clock::now() - start < std::chrono::seconds(80))
    {
        next = GrabWindow(window.id);
        nextTurn = next.width == 1920 && LitPips(next) == 4;
    }
    EXPECT_TRUE(nextTurn) << "no next turn: " << screens.Keep(next, "no_next_turn");
    screens.Keep(next, "next_turn");

    SendCloseRequest(window.id);
    EXPECT_EQ(WaitForExit(pid), 0);
    const std::string log = ReadFile(logPath);
    // The audio layer's reports.
    EXPECT_GE(Count(log, "Audio event started: event:/SFX/UI_SFX/UI_Hover\n"), 2) << "END TURN's and the deck's hover";
    EXPECT_GE(Count(log, "Audio event started: event:/SFX/UI_SFX/UI_Click\n"), 2);
    EXPECT_GE(Count(log, "Audio event started: event:/SFX/Card_SFX/Card_Pickup\n"), 1) << "a card of the hand hovered";
    EXPECT_GE(Count(log, "Audio event started: event:/SFX/UI_SFX/UI_Hover_Controller\n"), 1);
    EXPECT_GE(Count(log, "Audio event started: event:/SFX/Card_SFX/Card_Play\n"), 1) << "the unit played";
    EXPECT_GE(Count(log, "Audio event started: event:/SFX/Card_SFX/Card_Attack\n"), 1) << "an attack";
    EXPECT_GE(Count(log, "Audio event started: event:/SFX/Card_SFX/Card_Defend\n"), 1) << "a unit struck";
    // The ship, struck by the lanes without a unit, turns to its hit and back to idle.
    EXPECT_GE(Count(log, "ShipAnimController: \"hit\", then \"idle\" on PlayerShip"), 1);
    // The viewer showed the deck sorted by name: the five dealt cards are gone from it.
    const std::vector<std::string> shown = ShownByTheDeck(log);
    std::istringstream list(ReadFile("Assets/CardLists/Battle.txt"));
    std::size_t cards = 0;
    for (std::string line; std::getline(list, line);)
        cards += line.find_first_not_of(" \t\r") != std::string::npos;
    EXPECT_EQ(shown.size(), cards - 5);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << log.substr(log.rfind("CardPileDisplay:"), 200);
    EXPECT_EQ(log.find("Failed to create"), std::string::npos);
}
