#include "Capture.h"
#include "GameProcess.h"
#include "WindowPoints.h"
#include "WindowSystem.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Halvern::Testing;

namespace
{
// Where the battles put things: the hand and its cards' emblems, the end-turn button, the
// lesson panel of the tutorial, and the player's node at the front of the middle row.
constexpr float kHandY = -1.9f, kEmblemY = -1.8f;
constexpr float kEndTurnX = 4.0f, kEndTurnY = -2.05f;
constexpr float kPanelY = 2.62f;
constexpr float kNodeX = -0.755f, kNodeY = 0.807f;

// "Defeat" is rose; "Victory" pale gold.
bool IsRose(Colour c)
{
    return c.r > 180 && c.g < 150 && c.b < 160 && c.r > c.g + 50;
}

bool Dealt(const WindowPicture& p)
{
    return BattleShown(p) && HandDealt(p, kHandY);
}
bool HandEmpty(const WindowPicture& p)
{
    for (int i = 0; i < 5; ++i)
        if (!IsDark(At(p, CardX(i), kHandY)))
            return false;
    return true;
}
bool Loading(const WindowPicture& p)
{
    return CountInBox(p, 0.0f, -1.8f, 0.6f, 0.15f, IsIvory) > 50 && !BattleShown(p) && !ButtonAt(p, -1.7f, 0.0f);
}
bool LessonShown(const WindowPicture& p)
{
    return CountInBox(p, 0.0f, kPanelY, 3.1f, 0.06f, IsIvory) > 20;
}
// The end screens: a heading over the line, the one button under it, faded in (the gold
// title at its full colour) before the button is clicked.
bool EndScreenReady(const WindowPicture& p)
{
    return ButtonAt(p, 0.0f, -1.6f) && !BattleShown(p) && FadedIn(p, 0.0f, 1.45f, 3.0f, 0.3f, 220);
}
bool DefeatShown(const WindowPicture& p)
{
    return CountInBox(p, 0.0f, 0.35f, 1.4f, 0.3f, IsRose) > 200 && EndScreenReady(p);
}
bool VictoryShown(const WindowPicture& p)
{
    return CountInBox(p, 0.0f, 0.35f, 1.4f, 0.3f, IsFrameGold) > 200 &&
           CountInBox(p, 0.0f, 0.35f, 1.4f, 0.3f, IsRose) < 20 && EndScreenReady(p);
}

// The object's "health" of that value, the first after its name in a state's text, made 1;
// false when there is none.
bool AtOneHealth(std::string& state, const std::string& object, int health)
{
    const std::string from = "\"health\": " + std::to_string(health) + ",";
    const std::size_t at = state.find(from, state.find("\"" + object + "\""));
    if (at == std::string::npos)
        return false;
    state.replace(at, from.size(), "\"health\": 1,");
    return true;
}

// The developers' keys, for a battle's copy: Shift+W to its win scene, Shift+L to the lose screen.
std::string WithCheatCodes(std::string state, const std::string& winScene)
{
    const std::string objects = "\"Objects\": {";
    const std::size_t at = state.find(objects);
    if (at == std::string::npos)
        return state;
    state.insert(at + objects.size(),
                 "\n\"CheatCodeManager\": {\"Components\": {\"CheatCodeManager\": {\"winSceneName\": \"" + winScene +
                     "\", \"loseSceneName\": \"LoseScreen\"}}},");
    return state;
}

// Where each of the names comes after the one before it in the text.
bool InOrder(const std::string& text, const std::vector<std::string>& names, std::string& missing)
{
    std::size_t at = 0;
    for (const std::string& name : names)
    {
        at = text.find(name, at);
        if (at == std::string::npos)
        {
            missing = name;
            return false;
        }
        ++at;
    }
    return true;
}
} // namespace

// The game played by real input as a person would go through it: the splash skipped, the
// tutorial from the menu with a card played and a turn ended under its lesson, the
// tutorial won (Shift+W) in that turn's combat into the first battle through the loading
// screen, a card played there and the turn ended, the ship (at 1 health in this copy)
// lost to the enemy's lanes into the defeat screen, its button back to the menu; then
// Play, the first battle won (Shift+W) into the second, the second into the third; in the
// third the enemies cleared (Shift+K), a unit played, the turn ended, and its blow on the
// boss (at 1 health in this copy) into the victory screen, its button back to the menu.
// Each screen is kept as a picture in the test's temp folder.
TEST(PlaythroughX, FromTheSplashThroughTheTutorialADefeatAndAVictoryBackToTheMenu)
{
    PrivateDisplay display(false);
    ASSERT_FALSE(display.Name().empty());
    std::vector<std::pair<std::string, std::string>> states = GameStates();
    const std::pair<const char*, const char*> wins[] = {
        {"Tutorial", "Battle"}, {"Battle", "Battle2"}, {"Battle2", "Battle3"}, {"Battle3", "WinScreen"}};
    for (auto& [name, text] : states)
    {
        for (const auto& [level, next] : wins)
            if (name == level)
                text = WithCheatCodes(text, next);
        if (name == "Battle")
        {
            ASSERT_TRUE(AtOneHealth(text, "PlayerShip", 30));
        }
        if (name == "Battle3")
        {
            // The boss at 1 health, and a hand of units to strike it with.
            ASSERT_TRUE(AtOneHealth(text, "EnemyBoss", 24));
            const std::string list = "\"Assets/CardLists/Battle3.txt\"";
            ASSERT_NE(text.find(list), std::string::npos);
            text.replace(text.find(list), list.size(), "\"PlaythroughUnits.txt\"");
        }
    }
    const std::string folder = GameFolder("quennary_playthrough", "SplashScreen", states);
    std::ofstream(std::filesystem::path(folder) / "PlaythroughUnits.txt")
        << "Vanguard\nVanguard\nVanguard\nVanguard\nVanguard\nVanguard\nVanguard\nVanguard\n";
    const std::string logPath = testing::TempDir() + "quennary_playthrough.log";
    const pid_t pid = StartGame(logPath, "0", folder);
    const ForeignWindow window = WaitForWindow(pid, "Quennary", 20.0);
    ASSERT_NE(window.id, 0u);
    const auto screen = [&](const std::string& name, const std::function<bool(const WindowPicture&)>& test,
                            double seconds = 15.0) {
        return ShowsScreen(window.id, "PlaythroughX_" + name, test, seconds);
    };
    // A card dropped onto the player's front node of the middle row; a developer key held
    // until the game shows it taken.
    const auto dropOnNode = [&](const std::string& name, float cardX) {
        return DropOnNode(window.id, cardX, kHandY, kNodeX, kNodeY, "PlaythroughX_" + name);
    };
    const auto shiftKey = [&](const std::string& key, const std::string& name,
                              const std::function<bool(const WindowPicture&)>& taken) {
        return ShiftKeyUntil(window.id, key, "PlaythroughX_" + name, taken);
    };

    // The splash's cards and the title, each skipped by a key. Without a window manager
    // nothing gives the shown window the keyboard: the pointer over it and the focus set,
    // once it is drawn.
    ASSERT_TRUE(
        screen("splash", [](const WindowPicture& p) { return CountInBox(p, 0.0f, 0.5f, 1.0f, 0.8f, IsIvory) > 200; }));
    ASSERT_TRUE(Xdotool("mousemove 960 540 windowfocus --sync " + std::to_string(window.id)));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Press("space"));
    ASSERT_TRUE(screen("menu", MainMenuReady));

    // The tutorial: the loading screen, then its first lesson over the dealt hand.
    ASSERT_TRUE(ClickAt(-1.7f, -0.8f));
    EXPECT_TRUE(screen("tutorial_loading", Loading));
    ASSERT_TRUE(screen(
        "tutorial", [](const WindowPicture& p) { return Dealt(p) && LessonShown(p); }, 25.0));
    WindowPicture hand = GrabWindow(window.id);
    int unit = -1;
    for (int i = 0; i < 5 && unit < 0; ++i)
        if (GoldEmblemAt(hand, CardX(i), kEmblemY))
            unit = i;
    ASSERT_GE(unit, 0) << "no unit card in the tutorial's hand: " << hand.WritePng("PlaythroughX_tutorial_hand");
    ASSERT_TRUE(dropOnNode("tutorial_card_held", CardX(unit)));
    ASSERT_TRUE(screen("tutorial_card_played",
                       [](const WindowPicture& p) { return GoldEmblemAt(p, kNodeX, kNodeY) && LitPips(p) < 4; }));
    ASSERT_TRUE(ClickAt(kEndTurnX, kEndTurnY));
    ASSERT_TRUE(screen("tutorial_turn_ended", [](const WindowPicture& p) { return HandEmpty(p) && LitPips(p) == 0; }));
    // Won in its combat: the first battle, through the loading screen.
    ASSERT_TRUE(Xdotool("mousemove 960 60"));
    ASSERT_TRUE(shiftKey("w", "battle_loading", Loading));
    ASSERT_TRUE(screen("battle", Dealt, 25.0));
    hand = GrabWindow(window.id);
    unit = -1;
    for (int i = 0; i < 5 && unit < 0; ++i)
        if (GoldEmblemAt(hand, CardX(i), kEmblemY))
            unit = i;
    ASSERT_GE(unit, 0) << "no unit card in the battle's hand: " << hand.WritePng("PlaythroughX_battle_hand");
    ASSERT_TRUE(dropOnNode("battle_card_held", CardX(unit)));
    ASSERT_TRUE(screen("battle_card_played",
                       [](const WindowPicture& p) { return GoldEmblemAt(p, kNodeX, kNodeY) && LitPips(p) < 4; }));

    // The turn ended: the lanes without a unit strike the ship, which falls.
    ASSERT_TRUE(ClickAt(kEndTurnX, kEndTurnY));
    ASSERT_TRUE(screen("defeat", DefeatShown, 30.0));
    ASSERT_TRUE(ClickAt(0.0f, -1.6f));
    ASSERT_TRUE(screen("menu_after_defeat", MainMenuReady));

    // Play: the first two battles won by the developer key, the last by the boss's death:
    // the enemies cleared by the developer key, a unit played, its blow strikes the boss.
    ASSERT_TRUE(ClickAt(-1.7f, 0.0f));
    // Each battle left is behind the loading screen before the next one is looked for.
    for (const std::string level : {"battle_again", "battle2"})
    {
        ASSERT_TRUE(screen(level, Dealt, 25.0));
        ASSERT_TRUE(Xdotool("mousemove 960 60"));
        ASSERT_TRUE(shiftKey("w", level + "_left", Loading));
    }
    ASSERT_TRUE(screen("battle3", Dealt, 25.0));
    ASSERT_TRUE(Xdotool("mousemove 960 60"));
    // Every row without an enemy: a player's unit facing one strikes the boss beside the grid.
    ASSERT_TRUE(shiftKey("k", "battle3_cleared",
                         [](const WindowPicture& p) { return BattleShown(p) && EnemiesShown(p) == 0; }));
    ASSERT_TRUE(dropOnNode("battle3_card_held", CardX(0)));
    ASSERT_TRUE(screen("battle3_card_played",
                       [](const WindowPicture& p) { return GoldEmblemAt(p, kNodeX, kNodeY) && LitPips(p) < 4; }));
    ASSERT_TRUE(ClickAt(kEndTurnX, kEndTurnY));
    ASSERT_TRUE(screen("victory", VictoryShown, 40.0));
    ASSERT_TRUE(ClickAt(0.0f, -1.6f));
    ASSERT_TRUE(screen("menu_after_victory", MainMenuReady));

    SendCloseRequest(window.id);
    EXPECT_EQ(WaitForExit(pid), 0);
    const std::string log = ReadFile(logPath);
    std::string missing;
    const auto read = [](const char* state) {
        return std::string("Reading the game state \"") + state + "\" into MainSpace";
    };
    // The defeat by the ship's death and the victory by the boss's, each animation read
    // before its screen.
    EXPECT_TRUE(InOrder(log,
                        {read("MainMenuScreen"), read("Tutorial"), read("Battle"), "Assets/Animation/Defeat.ani",
                         read("LoseScreen"), read("MainMenuScreen"), read("Battle"), read("Battle2"), read("Battle3"),
                         "Assets/Animation/Victory.ani", read("WinScreen"), read("MainMenuScreen")},
                        missing))
        << "not read in its turn: " << missing;
    EXPECT_EQ(log.find("Failed to create"), std::string::npos);
}
