// Whole battles from the game's own levels in Assets, played headless to their end by
// a scripted player who draws, plays what the mana allows onto nodes the cursor takes
// and ends the turn; the log must stay free of errors.
#include "BattleFixture.h"

#include "AudioSystem.h"
#include "BattleDriver.h"
#include "Battlefield.h"
#include "Capture.h"
#include "GamestateChanger.h"
#include "Logger.h"
#include "SavedEnvironment.h"
#include "SoundFiles.h"
#include "SteamManager.h"
#include "Text.h"
#include "Transitioner.h"
#include "TutorialDraftManager.h"
#include "UnitBehavior.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace Halvern::Testing
{
namespace
{

class WholeBattle : public GameLevelTest
{
protected:
    void SetUp() override
    {
        capture = std::make_unique<LogCapture>(Logger::ERROR);
        GameLevelTest::SetUp();
    }
    void TearDown() override
    {
        GameLevelTest::TearDown();
        capture.reset();
    }

    // The game state a fade now running leads to, if any.
    std::string Fading() const
    {
        for (const Transitioner::Transition& fade : Transitioner::GetInstance()->GetTransitions())
            if (fade.type == Transitioner::ChangeGameState)
                return fade.nextState;
        return std::string();
    }
    void Frame()
    {
        Step();
        Transitioner::GetInstance()->Update(kDt);
    }
    // After the battle's end: the scene it leads to, once the fade there begins (the
    // deaths wait for their effect first).
    std::string SceneAfter(const BattleOutcome& outcome)
    {
        if (!outcome.winScene.empty() && Fading().empty())
            return outcome.winScene;
        for (int i = 0; i < 600 && Fading().empty(); ++i)
            Frame();
        return Fading();
    }

    // The ending's screen comes up in the main space; its button leads back to the menu.
    void BackToTheMenu(bool won)
    {
        for (int i = 0; i < 600 && (space->FindObject("Heading") == nullptr ||
                                    !Transitioner::GetInstance()->GetTransitions().empty());
             ++i)
            Frame();
        GameObject* button = space->FindObject("MenuButton");
        ASSERT_NE(button, nullptr) << "no ending screen";
        const char* word = won ? "Victory" : "Defeat";
        EXPECT_EQ(space->FindObject("Heading")->GetComponent<Text>()->text, word);
        button->GetComponent<GamestateChanger>()->Activate();
        for (int i = 0; i < 600 && space->FindObject("PlayButton") == nullptr; ++i)
            Frame();
        EXPECT_NE(space->FindObject("PlayButton"), nullptr) << "not back at the menu";
        AudioSystem::GetInstance()->Update(kDt);
        EXPECT_TRUE(AudioSystem::GetInstance()->IsEventPlaying("event:/MUSIC/Menu/Menu Music")) << "the menu's music";
    }

    // Where a won level leads: the next battle, and from the last one the win screen.
    std::string NextScene() const
    {
        const std::string level = GetParam();
        if (level == "Tutorial")
            return "Battle";
        if (level == "Battle")
            return "Battle2";
        if (level == "Battle2")
            return "Battle3";
        return "WinScreen";
    }

    std::unique_ptr<LogCapture> capture;
};

TEST_P(WholeBattle, AScriptedPlayerReachesAWinOrALossWithoutAnError)
{
    BattleDriver driver(session);
    const bool tutorial = Find<TutorialDraftManager>("Draft") != nullptr;
    driver.Start();
    ASSERT_NE(Find<Battlefield>("Battlefield")->enemyBoss, nullptr);
    const BattleOutcome outcome = driver.Run(&BattleDriver::PlayFirstLegal);
    EXPECT_TRUE(outcome.won || outcome.lost) << "after " << outcome.turns << " turns";
    EXPECT_GT(outcome.played, 0);
    RecordProperty("turns", outcome.turns);
    std::cout << GetParam() << ": " << (outcome.won ? "won" : "lost") << " after " << outcome.turns << " turns, "
              << outcome.played << " cards played\n";
    // The tutorial's pick comes at its third turn.
    if (tutorial && outcome.turns >= 3)
    {
        EXPECT_TRUE(outcome.drafted);
    }
    // Each level leads on to the next when won; the last one, and every loss, to an
    // ending screen whose button leads back to the menu.
    const std::string scene = SceneAfter(outcome);
    if (outcome.won)
        EXPECT_EQ(scene, NextScene());
    else if (outcome.lost)
        EXPECT_EQ(scene, "LoseScreen");
    if (scene == "WinScreen" || scene == "LoseScreen")
        BackToTheMenu(scene == "WinScreen");
    EXPECT_EQ(capture->Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, WholeBattle, testing::Values("Tutorial", "Battle", "Battle2", "Battle3"));

// The tutorial played to its end by the scripted player, with an achievements store of
// the test's own: its awards are stored, and a second play leaves the store as it was.
class TutorialAwards : public WholeBattle
{
protected:
    void SetUp() override
    {
        home = MakeTempFolder();
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        ASSERT_TRUE(SteamAPI_Init());
        SteamManager::GetInstance()->Init();
        ASSERT_TRUE(SteamManager::GetInstance()->statsAvailable);
        WholeBattle::SetUp();
    }
    void TearDown() override
    {
        WholeBattle::TearDown();
        SteamAPI_Shutdown();
        SteamManager::GetInstance()->statsAvailable = false;
        std::filesystem::remove_all(home);
    }
    std::string Store() const { return ReadFile(home + "/Quennary/achievements.json"); }

    SavedEnvironment environment{"XDG_DATA_HOME"};
    std::string home;
};

TEST_P(TutorialAwards, TheTutorialsAwardsReachTheStoreAndASecondPlayLeavesItAsItWas)
{
    EXPECT_EQ(Store(), "");
    const std::vector<std::string> steps = {"TutorialStepPlaceUnits", "TutorialStepCombat", "TutorialStepDraft",
                                            "TutorialStepLastWave", "TutorialStepsDone"};
    for (const std::string& step : steps)
        recorder.Hear(space, step);
    {
        BattleDriver driver(session);
        ASSERT_TRUE(driver.Run(&BattleDriver::PlayFirstLegal).won) << "the scripted player lost the tutorial";
    }
    // Each lesson once, in order, a turn apart.
    EXPECT_EQ(recorder.Names(), steps);
    const std::string stored = Store();
    for (const char* award : {"Prologue", "Puppy!", "No_Time_to_Explain"})
    {
        bool achieved = false;
        EXPECT_TRUE(SteamUserStats()->GetAchievement(award, &achieved));
        EXPECT_TRUE(achieved) << award;
        EXPECT_NE(stored.find(std::string("\"") + award + "\""), std::string::npos) << stored;
    }

    // The level again, from its file.
    space->SetNextGameState(GetParam());
    Step();
    {
        BattleDriver driver(session);
        EXPECT_TRUE(driver.Run(&BattleDriver::PlayFirstLegal).won);
    }
    EXPECT_EQ(Store(), stored);
    EXPECT_EQ(capture->Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialAwards, testing::Values("Tutorial"));

// A player who only ends the turn: the ship falls, the lose screen comes, and its
// button leads back to the menu.
using IdleBattle = WholeBattle;

TEST_P(IdleBattle, APlayerWhoOnlyEndsTurnsReachesTheLoseScreenAndTheMenu)
{
    BattleDriver driver(session);
    const BattleOutcome outcome = driver.Run([](BattleDriver&) {});
    ASSERT_TRUE(outcome.lost);
    const UnitBehavior* ship = Find<UnitBehavior>("PlayerShip");
    EXPECT_TRUE(ship != nullptr && ship->currentHealth <= 0) << "lost by the ship's health";
    EXPECT_EQ(SceneAfter(outcome), "LoseScreen");
    BackToTheMenu(false);
    EXPECT_EQ(capture->Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, IdleBattle, testing::Values("Battle"));

} // namespace
} // namespace Halvern::Testing
