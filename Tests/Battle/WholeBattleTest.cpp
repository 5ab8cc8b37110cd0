// Whole battles from the game's own levels in Assets, played headless to their end by
// a scripted player who draws, plays what the mana allows onto nodes the cursor takes
// and ends the turn; the log must stay free of errors.
#include "BattleFixture.h"

#include "AudioSystem.h"
#include "Battlefield.h"
#include "Capture.h"
#include "CardInfo.h"
#include "CardManager.h"
#include "EncounterEnemySpawner.h"
#include "GameCursor.h"
#include "Logger.h"
#include "SavedEnvironment.h"
#include "SoundFiles.h"
#include "SteamManager.h"
#include "Transitioner.h"
#include "TutorialDraftManager.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace Halvern::Testing
{
namespace
{

// Hears the tutorial's win as it is decided: "CombatEnded" after the tutorial's own
// handler. The menu it leads to is not part of these tests, so the switch reads no
// file and leaves the space empty.
struct TutorialWinWatch : HalvernObject
{
    explicit TutorialWinWatch(Space* space) : HalvernObject("TutorialWinWatch"), space(space)
    {
        EventSystem::Connect(space, this, "CombatEnded", &TutorialWinWatch::OnCombatEnded);
    }
    void OnCombatEnded(const NamedEvent*)
    {
        if (space->gameStateManager.pendingFile != kWinScene)
            return;
        won = true;
        space->gameStateManager.pendingFile.clear();
    }
    static constexpr const char* kWinScene = "MainMenuScreen";
    Space* space;
    bool won = false;
};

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
        watch.reset();
        capture.reset();
    }

    // The player's turn: every card of the hand the mana pays for, each dropped on
    // the first node the cursor accepts it on.
    void PlayTurn()
    {
        auto* cursor = Find<GameCursor>("GameCursor");
        auto* field = Find<Battlefield>("Battlefield");
        ASSERT_NE(cursor, nullptr);
        ASSERT_NE(field, nullptr);
        std::vector<GameObject*> cards = Hand()->handObject->GetChildren();
        for (GameObject* card : cards)
        {
            const CardInfo* info = card->GetComponent<CardInfo>();
            if (info == nullptr || info->manaCost > Mana()->mana)
                continue;
            cursor->PickUpCard(card);
            if (cursor->GetHeldCard() != card)
                continue;
            UnitNode* chosen = nullptr;
            // Enemies first, for the targeting cards.
            for (bool playerSide : {false, true})
                for (int row = 0; row < field->rows && chosen == nullptr; ++row)
                    for (int column = 0; column < field->columns && chosen == nullptr; ++column)
                    {
                        auto* node = field->GetNodeObject(row, column, playerSide)->GetComponent<UnitNode>();
                        node->ComputeValidTarget();
                        if (node->validTarget)
                            chosen = node;
                    }
            cursor->hoveredNode = chosen;
            cursor->DropHeldCard();
            cursor->hoveredNode = nullptr;
            if (chosen != nullptr || info->cardType == CardInfo::NON_TARGETING_ACTION)
                ++played;
            Step();
        }
    }

    // Won: the spawner's fade to its win scene has begun, or the tutorial's switch is due.
    bool Won() const
    {
        for (const Transitioner::Transition& fade : Transitioner::GetInstance()->GetTransitions())
            if (fade.type == Transitioner::ChangeGameState && fade.nextState == "MainMenuScreen")
                return true;
        return watch != nullptr && watch->won;
    }
    bool Lost() const
    {
        const UnitBehavior* ship = Find<UnitBehavior>("PlayerShip");
        return ship == nullptr || ship->currentHealth <= 0;
    }

    // Plays from the loading screen until the battle is won or lost; the turns played.
    int PlayToTheEnd()
    {
        auto* field = Find<Battlefield>("Battlefield");
        EXPECT_NE(field, nullptr);
        if (field == nullptr)
            return 0;
        StartBattle();
        Step();
        EXPECT_NE(field->enemyBoss, nullptr);
        const auto* draft = Find<TutorialDraftManager>("Draft");
        // Heard after the level's own handlers, so made anew for each play.
        watch = std::make_unique<TutorialWinWatch>(space);

        int turns = 0;
        bool acted = false;
        const int maxFrames = 60 * 60 * 30;
        for (int frame = 0; frame < maxFrames && !Won() && !Lost(); ++frame)
        {
            PhaseManager* phases = Phases();
            if (draft != nullptr && !draft->choices.empty())
                drafted = true;
            if (draft != nullptr && !draft->choices.empty())
                EventSystem::Send(draft->choices.front(), new MouseButtonEvent("MouseButtonReleased", {0.0f, 0.0f}, 0));
            if (phases->currentPhase == PhaseManager::ActionPlayerActions && !phases->waiting && !acted)
            {
                PlayTurn();
                acted = true;
                ++turns;
                Send("EndPlayerTurn");
            }
            else if (phases->currentPhase != PhaseManager::ActionPlayerActions)
                acted = false;
            Step();
        }
        return turns;
    }

    std::unique_ptr<LogCapture> capture;
    std::unique_ptr<TutorialWinWatch> watch;
    int played = 0;
    bool drafted = false;
};

TEST_P(WholeBattle, AScriptedPlayerReachesAWinOrALossWithoutAnError)
{
    const int turns = PlayToTheEnd();
    const auto* draft = Find<TutorialDraftManager>("Draft");
    EXPECT_TRUE(Won() || Lost()) << "after " << turns << " turns";
    EXPECT_GT(played, 0);
    RecordProperty("turns", turns);
    std::cout << GetParam() << ": " << (Won() ? "won" : "lost") << " after " << turns << " turns, " << played
              << " cards played\n";
    // The tutorial's pick comes at its third turn.
    if (draft != nullptr && turns >= 3)
    {
        EXPECT_TRUE(drafted);
    }
    EXPECT_EQ(WithoutAtlasPages(capture->Text()), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, WholeBattle, testing::Values("Battle", "Tutorial"));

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
    PlayToTheEnd();
    ASSERT_TRUE(Won()) << "the scripted player lost the tutorial";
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
    PlayToTheEnd();
    EXPECT_TRUE(Won());
    EXPECT_EQ(Store(), stored);
    EXPECT_EQ(WithoutAtlasPages(capture->Text()), "");
}

INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialAwards, testing::Values("Tutorial"));

} // namespace
} // namespace Halvern::Testing
