// The enemy side in a running battle: the boss's rows, entry and card plays, the
// encounter spawner's pools, counts and win, the tutorial's waves and win, and the
// tutorial's card draft.
#include "BattleFixture.h"

#include "Battlefield.h"
#include "BossActionAI.h"
#include "BossMovement.h"
#include "Capture.h"
#include "CardInfo.h"
#include "CardManager.h"
#include "EncounterEnemySpawner.h"
#include "Sprite.h"
#include "Transform.h"
#include "Transitioner.h"
#include "TutorialDraftManager.h"
#include "TutorialEncounterManager.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace Halvern::Testing
{
namespace
{

using Strings = std::vector<std::string>;

// Live objects of the battle space copied from that archetype, in list order.
std::vector<GameObject*> Copies(const Space* space, const std::string& archetype)
{
    return space->objectManager.FindObjects(
        [&](const GameObject* object) { return object->GetArchetypeName() == archetype; });
}

// The archetype names of the units standing on one side's row, by column ("" for none).
Strings RowNames(const Battlefield& field, int row, bool playerSide)
{
    Strings names;
    for (int column = 0; column < field.columns; ++column)
    {
        const UnitBehavior* unit = Battlefield::UnitOnNode(field.GetNodeObject(row, column, playerSide));
        names.push_back(unit ? unit->GetOwner()->GetArchetypeName() : "");
    }
    return names;
}

class Boss : public BattleTest
{
protected:
    std::string BattleState() const override { return "Boss"; }

    void SetUp() override
    {
        BattleTest::SetUp();
        StartBattle();
        Step();
        field = Find<Battlefield>("Battlefield");
        movement = Find<BossMovement>("EnemyBoss");
        actions = Find<BossActionAI>("EnemyBoss");
        ASSERT_NE(field, nullptr);
        ASSERT_NE(movement, nullptr);
        ASSERT_NE(actions, nullptr);
        boss = Object("EnemyBoss");
        carrier = Object("BossCarrier");
        ASSERT_EQ(boss->GetParentObject(), carrier);
    }

    float CarrierY() const { return carrier->GetComponent<Transform>()->translation.y; }
    float FrontNodeY(int row) const
    {
        return field->GetNodeObject(row, 0, false)->GetComponent<Transform>()->translation.y;
    }

    Battlefield* field = nullptr;
    BossMovement* movement = nullptr;
    BossActionAI* actions = nullptr;
    GameObject* boss = nullptr;
    GameObject* carrier = nullptr;
};

TEST_F(Boss, ChangesRowEveryMovementPhaseBesideTheGrid)
{
    movement->inPlayTurn = 100;
    EXPECT_FLOAT_EQ(CarrierY(), FrontNodeY(movement->row));
    std::vector<int> seen(3, 0);
    for (int phase = 0; phase < 50; ++phase)
    {
        const int before = movement->row;
        Send("EnterEnemyBossMovementPhase");
        ASSERT_NE(movement->row, before) << "phase " << phase;
        ASSERT_GE(movement->row, 0);
        ASSERT_LT(movement->row, 3);
        ++seen[static_cast<std::size_t>(movement->row)];
        EXPECT_FLOAT_EQ(CarrierY(), FrontNodeY(movement->row));
    }
    EXPECT_EQ(movement->turnCount, 50);
    EXPECT_FALSE(movement->inPlay);
    for (int count : seen)
        EXPECT_GT(count, 0);
}

TEST_F(Boss, EntersTheBackNodeOfItsRowInTheFifthPhaseAndFightsFromThere)
{
    recorder.Hear(space, {"EnterEnemyBossMovementPhase", "StartWaiting", "StopWaiting", "BossEnterScreenShake"});
    recorder.Hear(boss, {"EnterPlay", "BossPlayed"});
    for (int phase = 1; phase <= 4; ++phase)
    {
        ASSERT_TRUE(PlayToNext(PhaseManager::EnemyBossMovement));
        EXPECT_FALSE(movement->inPlay) << phase;
    }
    // Every back node holds a unit, so the boss's new row has one whatever it is.
    ASSERT_TRUE(PlayToNext(PhaseManager::EnemySummon));
    for (int row = 0; row < 3; ++row)
        PlaceUnit("TestUnit", field->GetNodeObject(row, 2, false));
    Step();
    for (GameObject* unit : Copies(space, "TestUnit"))
        recorder.Hear(unit, "CardDeath");
    ASSERT_TRUE(PlayTo(PhaseManager::EnemyBossMovement));
    EXPECT_TRUE(movement->inPlay);
    const float start = recorder.Of("EnterEnemyBossMovementPhase").back().spaceTime;
    const int row = movement->row;
    RunFor(1.0f);

    const auto entered = recorder.Of("EnterPlay");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_NEAR(entered[0].spaceTime - start, 0.5f, 0.02f);
    EXPECT_EQ(recorder.Count("BossEnterScreenShake"), 1);
    EXPECT_NEAR(recorder.Of("StopWaiting").back().spaceTime - start, 0.8f, 0.02f);
    EXPECT_EQ(recorder.Count("BossPlayed"), 1);

    GameObject* back = field->GetNodeObject(row, 2, false);
    EXPECT_EQ(boss->GetParentObject(), back);
    EXPECT_EQ(Battlefield::UnitOnNode(back), boss->GetComponent<UnitBehavior>());
    EXPECT_EQ(Copies(space, "TestUnit").size(), 2u);
    EXPECT_EQ(recorder.Count("CardDeath"), 0);
    EXPECT_EQ(Object("BossCarrier"), nullptr);
    EXPECT_EQ(field->enemyBoss, nullptr);

    // A player unit facing an empty enemy row strikes nobody now.
    const int otherRow = (row + 1) % 3;
    for (GameObject* unit : Copies(space, "TestUnit"))
        if (unit->GetComponentInParent<UnitNode>()->row == otherRow)
            unit->Destroy();
    UnitBehavior* player = PlaceUnit("TestUnit", field->GetNodeObject(otherRow, 0, true))->GetComponent<UnitBehavior>();
    Step();
    EXPECT_EQ(field->FindTarget(*player), nullptr);

    // On the grid it swaps nodes within its column.
    Send("EnterEnemyBossMovementPhase");
    const UnitNode* node = boss->GetComponentInParent<UnitNode>();
    EXPECT_EQ(node->row, movement->row);
    EXPECT_NE(node->row, row);
    EXPECT_EQ(node->column, 2);
    EXPECT_EQ(field->GetNodeObject(node->row, 2, false), node->GetOwner());
}

TEST_F(Boss, WithOneRowOrNoGridItKeepsStillInsteadOfLooping)
{
    field->rows = 1;
    const int row = movement->row;
    Send("EnterEnemyBossMovementPhase");
    EXPECT_EQ(movement->row, row);
    EXPECT_EQ(movement->turnCount, 1);

    // An empty grid and a boss without a carrier: nowhere to go, nothing indexed.
    field->rows = 0;
    field->enemyNodes.clear();
    auto* lone = new GameObject("LoneBoss");
    lone->AddComponent(new Transform({4.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, 0.4f));
    lone->AddComponent(new BossMovement());
    space->AddObject(lone);
    auto* carried = new GameObject("CarriedBoss");
    carried->AddComponent(new BossMovement());
    carrier->AddChild(carried);
    const float before = CarrierY();
    Step();
    EXPECT_EQ(lone->GetComponent<BossMovement>()->row, 0);
    EXPECT_FLOAT_EQ(CarrierY(), before);
    Send("EnterEnemyBossMovementPhase");
    EXPECT_FLOAT_EQ(CarrierY(), before);
}

TEST_F(Boss, PlaysTheLaneCardThenTheBossCardAndHoldsThePhaseMeanwhile)
{
    PlaceUnit("TestUnit", field->GetNodeObject(1, 1, true));
    PlaceUnit("TestUnit", field->GetNodeObject(movement->row, 1, false));
    UnitBehavior* fallen = PlaceUnit("TestUnit", field->GetNodeObject(movement->row, 0, false))->GetComponent<UnitBehavior>();
    Step();
    fallen->currentHealth = 0;
    recorder.Hear(space, {"StartWaiting", "StopWaiting"});
    recorder.Hear(boss, {"UseLaneAction", "UseBossAction"});
    Send("EnterEnemyBossActionPhase");
    EXPECT_EQ(recorder.Count("StartWaiting"), 1);

    for (int i = 0; i < 200 && recorder.Count("UseLaneAction") == 0; ++i)
        Step();
    ASSERT_EQ(recorder.Count("UseLaneAction"), 1);
    const float start = recorder.Of("StartWaiting")[0].spaceTime;
    EXPECT_NEAR(recorder.Of("UseLaneAction")[0].spaceTime - start, 0.5f, 0.02f);
    std::vector<GameObject*> lane = Copies(space, "LaneA");
    const std::vector<GameObject*> laneB = Copies(space, "LaneB");
    lane.insert(lane.end(), laneB.begin(), laneB.end());
    ASSERT_EQ(lane.size(), 1u);
    const std::string laneName = lane[0]->GetName();
    const Transform* shown = lane[0]->GetComponent<Transform>();
    const Transform* bossTransform = boss->GetComponent<Transform>();
    EXPECT_FLOAT_EQ(shown->translation.x, bossTransform->translation.x);
    EXPECT_FLOAT_EQ(shown->translation.y, bossTransform->translation.y - 0.5f * bossTransform->scale.y);
    EXPECT_FLOAT_EQ(shown->zPos, bossTransform->zPos - 2.0f);
    EXPECT_FLOAT_EQ(shown->scale.x, 0.9f);
    recorder.Hear<CardPlayedEvent>(lane[0], "CardPlayed");

    for (int i = 0; i < 200 && recorder.Count("UseBossAction") == 0; ++i)
        Step();
    ASSERT_EQ(recorder.Count("UseBossAction"), 1);
    EXPECT_NEAR(recorder.Of("UseBossAction")[0].spaceTime - start, 1.5f, 0.02f);
    const std::vector<GameObject*> hex = Copies(space, "BossHex");
    ASSERT_EQ(hex.size(), 1u);
    recorder.Hear<CardPlayedEvent>(hex[0], "CardPlayed");
    // The lane card is gone after its second.
    EXPECT_TRUE(Copies(space, "LaneA").empty() && Copies(space, "LaneB").empty());

    for (int i = 0; i < 200 && recorder.Count("StopWaiting") == 0; ++i)
        Step();
    ASSERT_EQ(recorder.Count("StopWaiting"), 1);
    EXPECT_NEAR(recorder.Of("StopWaiting")[0].spaceTime - start, 2.5f, 0.02f);
    EXPECT_TRUE(Copies(space, "BossHex").empty());

    const auto plays = recorder.Of("CardPlayed");
    ASSERT_EQ(plays.size(), 2u);
    // The lane card on the first living enemy of the boss's row, the boss card on the only player unit.
    EXPECT_EQ(plays[0].target, laneName);
    EXPECT_NEAR(plays[0].spaceTime - start, 0.6f, 0.02f);
    EXPECT_EQ(plays[0].payload, "target=enemy " + std::to_string(movement->row) + ",1");
    EXPECT_EQ(plays[1].payload, "target=player 1,1");
    EXPECT_NEAR(plays[1].spaceTime - start, 1.6f, 0.02f);
}

TEST_F(Boss, GoesThroughEachPoolInAShuffledOrderBeforeRepeating)
{
    Strings played;
    for (int turn = 0; turn < 4; ++turn)
    {
        const std::size_t a = Copies(space, "LaneA").size();
        EventSystem::Send(boss, new NamedEvent("UseLaneAction"));
        Step();
        played.push_back(Copies(space, "LaneA").size() > a ? "LaneA" : "LaneB");
    }
    const Strings first(played.begin(), played.begin() + 2);
    const Strings second(played.begin() + 2, played.end());
    for (const Strings& pass : {first, second})
        EXPECT_TRUE(std::is_permutation(pass.begin(), pass.end(), Strings{"LaneA", "LaneB"}.begin()))
            << pass[0] << " " << pass[1];
}

TEST_F(Boss, AnEmptyPoolSkipsItsPlayWithAWarning)
{
    actions->laneActions.clear();
    actions->lanePool.clear();
    LogCapture capture(0);
    EventSystem::Send(boss, new NamedEvent("UseLaneAction"));
    Step();
    EXPECT_NE(capture.Text().find("no lane actions to play"), std::string::npos) << capture.Text();
    EXPECT_TRUE(Copies(space, "LaneA").empty() && Copies(space, "LaneB").empty());
}

TEST_F(Boss, ANonTargetingCardActsOnceItHasStartedAndTheBossStopsOnTheGrid)
{
    PlaceUnit("TestUnit", field->GetNodeObject(0, 0, true));
    PlaceUnit("TestUnit", field->GetNodeObject(2, 1, true));
    Step();
    actions->bossActions = {"BossWave"};
    actions->bossPool.clear();
    EventSystem::Send(boss, new NamedEvent("UseBossAction"));
    // Heard only when the plays wait until the card has started, as its action
    // components must have connected by then.
    Step();
    const std::vector<GameObject*> made = Copies(space, "BossWave");
    ASSERT_EQ(made.size(), 1u);
    recorder.Hear<CardPlayedEvent>(made[0], "CardPlayed");
    RunFor(0.2f);
    const auto plays = recorder.Of("CardPlayed");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].payload, "target=player 0,0");
    EXPECT_EQ(plays[1].payload, "target=player 2,1");

    // A non-targeting card without the component: one play with no target.
    actions->bossActions = {"BossCall"};
    actions->bossPool.clear();
    EventSystem::Send(boss, new NamedEvent("UseBossAction"));
    Step();
    const std::vector<GameObject*> call = Copies(space, "BossCall");
    ASSERT_EQ(call.size(), 1u);
    recorder.Hear<CardPlayedEvent>(call[0], "CardPlayed");
    RunFor(0.2f);
    ASSERT_EQ(recorder.Count("CardPlayed"), 3);

    movement->inPlay = true;
    recorder.Hear(space, "StartWaiting");
    Send("EnterEnemyBossActionPhase");
    RunFor(4.0f);
    EXPECT_EQ(recorder.Count("StartWaiting"), 0);
    EXPECT_TRUE(Copies(space, "LaneA").empty() && Copies(space, "LaneB").empty());
}

} // namespace
} // namespace Halvern::Testing
