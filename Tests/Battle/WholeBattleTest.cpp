// Whole battles from the game's own levels in Assets, played headless to their end by
// a scripted player who draws, plays what the mana allows onto nodes the cursor takes
// and ends the turn; the log must stay free of errors.
#include "BattleFixture.h"

#include "AudioSystem.h"
#include "BattleDriver.h"
#include "Battlefield.h"
#include "Capture.h"
#include "Logger.h"
#include "SavedEnvironment.h"
#include "SoundFiles.h"
#include "SteamManager.h"
#include "TutorialDraftManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace Halvern::Testing
{
namespace
{

// The log without the lines of a skeleton's atlas page: its picture is fetched as a
// resource, whose file is first read as JSON and fails, which the parser logs as an
// error before the picture loads.
std::string WithoutAtlasPages(const std::string& log)
{
    std::istringstream lines(log);
    std::string kept, line;
    while (std::getline(lines, line))
        if (line.find("\"Assets/Skeletons/") == std::string::npos || line.find(".png\"") == std::string::npos)
            kept += line + "\n";
    return kept;
}

class WholeBattle : public BattleTest, public testing::WithParamInterface<const char*>
{
protected:
    std::string BattleState() const override { return GetParam(); }
    std::filesystem::path Folder() const override { return Root(); }

    void SetUp() override
    {
        capture = std::make_unique<LogCapture>(Logger::ERROR);
        // The game's levels sound their cards and buttons: the game's audio project, silent.
        ASSERT_TRUE(UseNullAudioDevice());
        AudioSystem::GetInstance()->Init();
        BattleTest::SetUp();
    }
    void TearDown() override
    {
        BattleTest::TearDown();
        AudioSystem::GetInstance()->Shutdown();
        capture.reset();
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
    EXPECT_EQ(WithoutAtlasPages(capture->Text()), "");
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
    EXPECT_EQ(WithoutAtlasPages(capture->Text()), "");
}

INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialAwards, testing::Values("Tutorial"));

} // namespace
} // namespace Halvern::Testing
