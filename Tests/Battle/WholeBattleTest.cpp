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
#include "GamestateChanger.h"
#include "Logger.h"
#include "SoundFiles.h"
#include "Text.h"
#include "Transitioner.h"
#include "TutorialDraftManager.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Halvern::Testing
{
namespace
{

// Hears the tutorial's win as it is decided: "CombatEnded" after the tutorial's own
// handler has asked for the win screen.
struct TutorialWinWatch : HalvernObject
{
    explicit TutorialWinWatch(Space* space) : HalvernObject("TutorialWinWatch"), space(space)
    {
        EventSystem::Connect(space, this, "CombatEnded", &TutorialWinWatch::OnCombatEnded);
    }
    void OnCombatEnded(const NamedEvent*)
    {
        if (space->gameStateManager.pendingFile == kWinScene)
            won = true;
    }
    static constexpr const char* kWinScene = "WinScreen";
    Space* space;
    bool won = false;
};

class WholeBattle : public BattleTest, public testing::WithParamInterface<const char*>
{
protected:
    std::string BattleState() const override { return GetParam(); }
    std::filesystem::path Folder() const override { return Root(); }

    void SetUp() override
    {
        capture = std::make_unique<LogCapture>(Logger::ERROR);
        BattleTest::SetUp();
        // The menu at the end plays its music.
        ASSERT_TRUE(UseNullAudioDevice());
        AudioSystem::GetInstance()->Init();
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

    bool FadingTo(const char* scene) const
    {
        for (const Transitioner::Transition& fade : Transitioner::GetInstance()->GetTransitions())
            if (fade.type == Transitioner::ChangeGameState && fade.nextState == scene)
                return true;
        return false;
    }
    // Won: the fade to the win screen has begun (the boss's death or the spawner's
    // last kill), or the tutorial's switch is due.
    bool Won() const { return FadingTo("WinScreen") || (watch != nullptr && watch->won); }
    // Lost: the ship's death has begun the fade to the lose screen.
    bool Lost() const { return FadingTo("LoseScreen"); }

    // The ending's screen comes up in the main space; its button leads back to the menu.
    void BackToTheMenu(bool won)
    {
        auto frame = [this] {
            Step();
            Transitioner::GetInstance()->Update(kDt);
        };
        for (int i = 0; i < 600 && (space->FindObject("Heading") == nullptr ||
                                    !Transitioner::GetInstance()->GetTransitions().empty());
             ++i)
            frame();
        GameObject* button = space->FindObject("MenuButton");
        ASSERT_NE(button, nullptr) << "no ending screen";
        const char* word = won ? "Victory" : "Defeat";
        EXPECT_EQ(space->FindObject("Heading")->GetComponent<Text>()->text, word);
        button->GetComponent<GamestateChanger>()->Activate();
        for (int i = 0; i < 600 && space->FindObject("PlayButton") == nullptr; ++i)
            frame();
        EXPECT_NE(space->FindObject("PlayButton"), nullptr) << "not back at the menu";
        AudioSystem::GetInstance()->Update(kDt);
        EXPECT_TRUE(AudioSystem::GetInstance()->IsEventPlaying("event:/MUSIC/Menu/Menu Music")) << "the menu's music";
    }

    std::unique_ptr<LogCapture> capture;
    std::unique_ptr<TutorialWinWatch> watch;
    int played = 0;
};

TEST_P(WholeBattle, AScriptedPlayerReachesAWinOrALossWithoutAnError)
{
    auto* field = Find<Battlefield>("Battlefield");
    ASSERT_NE(field, nullptr);
    StartBattle();
    Step();
    ASSERT_NE(field->enemyBoss, nullptr);
    const auto* draft = Find<TutorialDraftManager>("Draft");
    watch = std::make_unique<TutorialWinWatch>(space);

    int turns = 0;
    bool acted = false;
    bool drafted = false;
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
    if (Won() || Lost())
        BackToTheMenu(Won());
    EXPECT_EQ(capture->Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, WholeBattle, testing::Values("Battle", "Tutorial"));

// A player who only ends the turn: the ship falls, the lose screen comes, and its
// button leads back to the menu.
using IdleBattle = WholeBattle;

TEST_P(IdleBattle, APlayerWhoOnlyEndsTurnsReachesTheLoseScreenAndTheMenu)
{
    StartBattle();
    Step();
    bool lostShip = false;
    for (int frame = 0; frame < 60 * 60 * 30 && !Won() && !Lost(); ++frame)
    {
        PhaseManager* phases = Phases();
        if (phases->currentPhase == PhaseManager::ActionPlayerActions && !phases->waiting)
            Send("EndPlayerTurn");
        const UnitBehavior* ship = Find<UnitBehavior>("PlayerShip");
        lostShip = lostShip || (ship != nullptr && ship->currentHealth <= 0);
        Step();
    }
    ASSERT_TRUE(Lost());
    EXPECT_TRUE(lostShip) << "lost by the ship's health";
    BackToTheMenu(false);
    EXPECT_EQ(capture->Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, IdleBattle, testing::Values("Battle"));

} // namespace
} // namespace Halvern::Testing
