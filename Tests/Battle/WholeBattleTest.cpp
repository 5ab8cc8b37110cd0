// Whole battles from the game's own levels in Assets, played headless to their end by
// a scripted player who draws, plays what the mana allows onto nodes the cursor takes
// and ends the turn; the log must stay free of errors.
#include "BattleFixture.h"

#include "BattleDriver.h"
#include "Battlefield.h"
#include "Capture.h"
#include "Logger.h"
#include "TutorialDraftManager.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace Halvern::Testing
{
namespace
{

class WholeBattle : public BattleTest, public testing::WithParamInterface<const char*>
{
protected:
    std::string BattleState() const override { return GetParam(); }
    std::filesystem::path Folder() const override { return Root(); }

    void SetUp() override
    {
        capture = std::make_unique<LogCapture>(Logger::ERROR);
        BattleTest::SetUp();
    }
    void TearDown() override
    {
        BattleTest::TearDown();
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
    EXPECT_EQ(capture->Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, WholeBattle, testing::Values("Tutorial", "Battle", "Battle2", "Battle3"));

} // namespace
} // namespace Halvern::Testing
