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
#include "Random.h"
#include "SpaceManager.h"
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
        // A node without a unit gives null here, which becomes the empty string, so the result has
        // one entry per column.
        const UnitBehavior* unit = Battlefield::UnitOnNode(field.GetNodeObject(row, column, playerSide));
        names.push_back(unit ? unit->GetOwner()->GetArchetypeName() : "");
    }
    return names;
}

// Starts with the boss beside the grid, as a child of a carrier object. The tests read the boss's
// height from the carrier, because that is what moves until the boss enters play.
class Boss : public BattleTest
{
protected:
    std::string BattleState() const override { return "Boss"; }

    // A failed ASSERT in here keeps the test body from running, so the tests use these pointers
    // without checking them again.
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

    // Usable only until the boss enters play: the carrier is removed then and this pointer is not
    // reset.
    float CarrierY() const { return carrier->GetComponent<Transform>()->translation.y; }
    // Column 0 is the front of a side; the nodes of a row are compared by height alone, so one
    // column is enough.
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
    // Puts the entry far beyond the 50 phases below, so the boss stays on its carrier for the
    // whole loop.
    movement->inPlayTurn = 100;
    EXPECT_FLOAT_EQ(CarrierY(), FrontNodeY(movement->row));
    std::vector<int> seen(3, 0);
    for (int phase = 0; phase < 50; ++phase)
    {
        const int before = movement->row;
        Send("EnterEnemyBossMovementPhase");
        // The new row must differ from the last one. The three ASSERTs also guard the index into
        // seen, which has one counter for each of the rows 0 to 2.
        ASSERT_NE(movement->row, before) << "phase " << phase;
        ASSERT_GE(movement->row, 0);
        ASSERT_LT(movement->row, 3);
        ++seen[static_cast<std::size_t>(movement->row)];
        EXPECT_FLOAT_EQ(CarrierY(), FrontNodeY(movement->row));
    }
    EXPECT_EQ(movement->turnCount, 50);
    EXPECT_FALSE(movement->inPlay);
    // Rules out a boss that only swaps between two rows, which the check for a changed row would
    // let through.
    for (int count : seen)
        EXPECT_GT(count, 0);
}

TEST_F(Boss, EntersTheBackNodeOfItsRowInTheFifthPhaseAndFightsFromThere)
{
    recorder.Hear(space, {"EnterEnemyBossMovementPhase", "StartWaiting", "StopWaiting", "BossEnterScreenShake"});
    recorder.Hear(boss, {"EnterPlay", "BossPlayed"});
    // Four movement phases pass with the boss still off the grid; the one reached further down is
    // the fifth.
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
    // The event was heard in the four earlier turns too, so the last record is the one that starts
    // this entry.
    const float start = recorder.Of("EnterEnemyBossMovementPhase").back().spaceTime;
    // The row is already chosen when the phase begins, while the move onto the grid follows within
    // the next second.
    const int row = movement->row;
    RunFor(1.0f);

    const auto entered = recorder.Of("EnterPlay");
    ASSERT_EQ(entered.size(), 1u);
    // The entry is spread over time: the boss comes into play half a second after the phase
    // begins, and the phase is released at 0.8 seconds, once that is done.
    EXPECT_NEAR(entered[0].spaceTime - start, 0.5f, 0.02f);
    EXPECT_EQ(recorder.Count("BossEnterScreenShake"), 1);
    EXPECT_NEAR(recorder.Of("StopWaiting").back().spaceTime - start, 0.8f, 0.02f);
    EXPECT_EQ(recorder.Count("BossPlayed"), 1);

    GameObject* back = field->GetNodeObject(row, 2, false);
    EXPECT_EQ(boss->GetParentObject(), back);
    EXPECT_EQ(Battlefield::UnitOnNode(back), boss->GetComponent<UnitBehavior>());
    // Of the three units on the back nodes, the one in the boss's row is gone. It was removed
    // without a CardDeath, so effects that wait for that event are not set off by the boss's
    // arrival.
    EXPECT_EQ(Copies(space, "TestUnit").size(), 2u);
    EXPECT_EQ(recorder.Count("CardDeath"), 0);
    // From here on the fixture's carrier pointer is stale, so CarrierY must not be called in the
    // rest of this test.
    EXPECT_EQ(Object("BossCarrier"), nullptr);
    EXPECT_EQ(field->enemyBoss, nullptr);

    // A player unit facing an empty enemy row strikes nobody now.
    const int otherRow = (row + 1) % 3;
    // Empties the row after the boss's, counting round from 2 to 0. The third row keeps its
    // TestUnit.
    for (GameObject* unit : Copies(space, "TestUnit"))
        if (unit->GetComponentInParent<UnitNode>()->row == otherRow)
            unit->Destroy();
    UnitBehavior* player = PlaceUnit("TestUnit", field->GetNodeObject(otherRow, 0, true))->GetComponent<UnitBehavior>();
    Step();
    EXPECT_EQ(field->FindTarget(*player), nullptr);

    // On the grid it swaps nodes within its column.
    Send("EnterEnemyBossMovementPhase");
    // The boss may land on the node just emptied or on the one that still holds a TestUnit; the
    // checks below hold for both.
    const UnitNode* node = boss->GetComponentInParent<UnitNode>();
    EXPECT_EQ(node->row, movement->row);
    EXPECT_NE(node->row, row);
    EXPECT_EQ(node->column, 2);
    EXPECT_EQ(field->GetNodeObject(node->row, 2, false), node->GetOwner());
}

TEST_F(Boss, WithOneRowOrNoGridItKeepsStillInsteadOfLooping)
{
    // With a single row there is no different row to draw. The phase must still end, and it still
    // counts as a turn.
    field->rows = 1;
    const int row = movement->row;
    Send("EnterEnemyBossMovementPhase");
    EXPECT_EQ(movement->row, row);
    EXPECT_EQ(movement->turnCount, 1);

    // An empty grid and a boss without a carrier: nowhere to go, nothing indexed.
    field->rows = 0;
    // The nodes go together with the row count, so a lookup by row would have nothing to find.
    field->enemyNodes.clear();
    // This boss has a Transform but no parent to move. The one below has the real carrier as its
    // parent but no Transform of its own.
    auto* lone = new GameObject("LoneBoss");
    lone->AddComponent(new Transform({4.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, 0.4f));
    lone->AddComponent(new BossMovement());
    space->AddObject(lone);
    auto* carried = new GameObject("CarriedBoss");
    carried->AddComponent(new BossMovement());
    carrier->AddChild(carried);
    // Read before the step in which the two added bosses start, so a carrier moved by that start
    // would show as a difference.
    const float before = CarrierY();
    Step();
    EXPECT_EQ(lone->GetComponent<BossMovement>()->row, 0);
    EXPECT_FLOAT_EQ(CarrierY(), before);
    Send("EnterEnemyBossMovementPhase");
    EXPECT_FLOAT_EQ(CarrierY(), before);
}

// Follows one action phase from its start at time 0: the lane card appears at 0.5 seconds and acts
// at 0.6, the boss card takes its place at 1.5 and acts at 1.6, and the phase is released at 2.5.
TEST_F(Boss, PlaysTheLaneCardThenTheBossCardAndHoldsThePhaseMeanwhile)
{
    // The only unit on the player's side, so the boss card has just one possible target.
    const UnitBehavior* target = PlaceUnit("TestUnit", field->GetNodeObject(1, 1, true))->GetComponent<UnitBehavior>();
    PlaceUnit("TestUnit", field->GetNodeObject(movement->row, 1, false));
    UnitBehavior* fallen =
        PlaceUnit("TestUnit", field->GetNodeObject(movement->row, 0, false))->GetComponent<UnitBehavior>();
    Step();
    // The front unit still stands in column 0 but has no health left. The lane card has to pass it
    // over and take column 1, which the payload below confirms.
    fallen->currentHealth = 0;
    recorder.Hear(space, {"StartWaiting", "StopWaiting"});
    recorder.Hear(boss, {"UseLaneAction", "UseBossAction"});
    Send("EnterEnemyBossActionPhase");
    // Checked without a step in between: the phase has to be held while the event is being
    // handled, or it could move on before the first card.
    EXPECT_EQ(recorder.Count("StartWaiting"), 1);

    // Stops at the step in which the card is made, a tenth of a second before it acts. That leaves
    // time to listen on the card itself; the limit of 200 keeps a missing event from looping
    // forever.
    for (int i = 0; i < 200 && recorder.Count("UseLaneAction") == 0; ++i)
        Step();
    ASSERT_EQ(recorder.Count("UseLaneAction"), 1);
    const float start = recorder.Of("StartWaiting")[0].spaceTime;
    EXPECT_NEAR(recorder.Of("UseLaneAction")[0].spaceTime - start, 0.5f, 0.02f);
    // The pool is shuffled, so either lane card may come first. The two lists are joined and must
    // hold one card between them.
    std::vector<GameObject*> lane = Copies(space, "LaneA");
    const std::vector<GameObject*> laneB = Copies(space, "LaneB");
    lane.insert(lane.end(), laneB.begin(), laneB.end());
    ASSERT_EQ(lane.size(), 1u);
    // Copied now, because the card no longer exists when the plays are compared at the end.
    const std::string laneName = lane[0]->GetName();
    const Transform* shown = lane[0]->GetComponent<Transform>();
    const Transform* bossTransform = boss->GetComponent<Transform>();
    EXPECT_FLOAT_EQ(shown->translation.x, bossTransform->translation.x);
    // Half the boss's height below its centre: a boss at height 1 with a vertical scale of 2 shows
    // its card at 0.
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
    // Both cards report to the same recorder, so the plays come out in one list in the order they
    // happened.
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
    // The payload gives side, row and column, so this is the living unit behind the fallen one.
    EXPECT_EQ(plays[0].payload, "target=enemy " + std::to_string(movement->row) + ",1");
    EXPECT_EQ(plays[1].payload, "target=player 1,1");
    // The boss card's own action component did the work: its damage on the player unit.
    EXPECT_EQ(target->currentHealth, target->health - 2);
    EXPECT_NEAR(plays[1].spaceTime - start, 1.6f, 0.02f);
}

TEST_F(Boss, GoesThroughEachPoolInAShuffledOrderBeforeRepeating)
{
    Strings played;
    for (int turn = 0; turn < 4; ++turn)
    {
        // Cards from earlier turns may still be there, so the number of LaneA copies before the
        // event is needed to tell whether this turn added one.
        const std::size_t a = Copies(space, "LaneA").size();
        EventSystem::Send(boss, new NamedEvent("UseLaneAction"));
        Step();
        // A turn that adds no LaneA counts as LaneB. If nothing were played at all, the list would
        // be LaneB four times and fail below.
        played.push_back(Copies(space, "LaneA").size() > a ? "LaneA" : "LaneB");
    }
    // Four turns make two passes through a pool of two. A, B, B, A is accepted, as the order may
    // change between passes; A, A, B, B is not, as a card came back before the other was used.
    const Strings first(played.begin(), played.begin() + 2);
    const Strings second(played.begin() + 2, played.end());
    for (const Strings& pass : {first, second})
        EXPECT_TRUE(std::is_permutation(pass.begin(), pass.end(), Strings{"LaneA", "LaneB"}.begin()))
            << pass[0] << " " << pass[1];
}

TEST_F(Boss, AnEmptyPoolSkipsItsPlayWithAWarning)
{
    // Both lists have to be emptied: laneActions holds the names, and lanePool may still hold some
    // that were not played yet.
    actions->laneActions.clear();
    actions->lanePool.clear();
    // Created before the event is sent, so that the warning falls within the capture.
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
    // The new list takes effect once the pool drawn from the old one is cleared as well; the next
    // draw then has a single card to choose.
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
    // One played card sends CardPlayed once per player unit, here in row order.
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
    // The recorder still holds the two plays of the wave card, so the third is the single play of
    // this one.
    ASSERT_EQ(recorder.Count("CardPlayed"), 3);

    // Set by hand, without moving the boss: the flag alone must stop the action phase.
    movement->inPlay = true;
    recorder.Hear(space, "StartWaiting");
    Send("EnterEnemyBossActionPhase");
    // Longer than the 2.5 seconds the two cards take together, so a play that was merely late
    // would also be seen.
    RunFor(4.0f);
    EXPECT_EQ(recorder.Count("StartWaiting"), 0);
    EXPECT_TRUE(Copies(space, "LaneA").empty() && Copies(space, "LaneB").empty());
}

// A battle held at the start of its turn, with the enemy side's component M on the
// battlefield: the tests send the summons themselves.
template <typename M>
class HeldAtStart : public BattleTest
{
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        StartBattle();
        // Set before the first step, so the phases cannot run on to the enemy summon by themselves
        // and place units ahead of the test.
        Phases()->waiting = true;
        Step();
        field = Find<Battlefield>("Battlefield");
        // M is looked up on the battlefield object, so the battle state named by the derived class
        // must put that component there.
        manager = Find<M>("Battlefield");
        ASSERT_NE(field, nullptr);
        ASSERT_NE(manager, nullptr);
    }

    Battlefield* field = nullptr;
    M* manager = nullptr;
};

class Encounter : public HeldAtStart<EncounterEnemySpawner>
{
protected:
    std::string BattleState() const override { return "Encounter"; }

    int EnemyCount() const { return static_cast<int>(field->GetEnemyUnits().size()); }

    // Another name for the base's pointer. Being a reference to the pointer itself, it sees the
    // value that SetUp stores after construction.
    EncounterEnemySpawner*& spawner = manager;
};

TEST_F(Encounter, PicksThePoolByTheDrawnWeight)
{
    // The limits belong to the lower pool: 3 is still easy and 6 still medium. An empty easy pool
    // passes its weights on to the next one, so weight 1 gives a medium foe.
    struct Case
    {
        int weight;
        bool easyEmpty;
        const char* expected;
    };
    // easyMaxWeight 3, mediumMaxWeight 6, no offset.
    for (const Case& c :
         {Case{-2, false, "EasyFoe"}, Case{3, false, "EasyFoe"}, Case{4, false, "MediumFoe"},
          Case{6, false, "MediumFoe"}, Case{7, false, "HardFoe"}, Case{1, true, "MediumFoe"}, Case{9, true, "HardFoe"}})
    {
        spawner->startWeight = c.weight;
        spawner->easySpawnPool = c.easyEmpty ? Strings{} : Strings{"EasyFoe"};
        EXPECT_EQ(spawner->ChooseEnemy(), c.expected) << c.weight;
    }
    // An empty chosen pool names nobody.
    spawner->hardSpawnPool.clear();
    // The weight is still 9 from the last case, which leads to the hard pool; unlike the easy
    // pool, it has no other to fall back on.
    EXPECT_EQ(spawner->ChooseEnemy(), "");

    // The offset comes from one raw word in single precision, truncated toward zero.
    spawner->hardSpawnPool = {"HardFoe"};
    spawner->easySpawnPool = {"EasyFoe"};
    spawner->weightOffsetMinMax = {0.0f, 8.0f};
    // With a start weight of 0 the drawn offset is the whole weight.
    spawner->startWeight = 0;
    for (std::uint32_t seed = 1; seed < 40; ++seed)
    {
        // The seeds are set twice: once for the mirror, and again so that the spawner draws the
        // same first word.
        UseSeeds(seed);
        Random mirror("Random Seed");
        const float unit = static_cast<float>(mirror.Next() - 1u) * 2.3283064365386963e-10f;
        // Truncation decides the pool near a limit: 0.45 times 8 is 3.6, which becomes 3 and an
        // easy foe, while rounding would give 4 and a medium one.
        const int weight = static_cast<int>(unit * 8.0f);
        UseSeeds(seed);
        const std::string chosen = spawner->ChooseEnemy();
        EXPECT_EQ(chosen, weight <= 3 ? "EasyFoe" : weight <= 6 ? "MediumFoe" : "HardFoe") << seed;
    }
}

// The weight rises by 3 at each summon and stops at 10, so it goes 2, 5, 8, 10, 10. It keeps
// rising after the last of the four enemies has been placed.
TEST_F(Encounter, PlacesOneEnemyAFreeRowUntilTheTotalWithTheWeightRising)
{
    recorder.Hear(space, "CardPlayed");
    Send("EnterEnemySummonPhase");
    Step();
    for (int row = 0; row < 3; ++row)
    {
        const UnitBehavior* unit = field->GetFrontUnit(row, false);
        ASSERT_NE(unit, nullptr) << row;
        const CardInfo* info = unit->GetOwner()->GetComponent<CardInfo>();
        EXPECT_EQ(info->cardType, CardInfo::PLACED_UNIT);
        EXPECT_FALSE(info->movable);
        EXPECT_FLOAT_EQ(unit->GetOwner()->GetComponent<Transform>()->localZPos, -0.1f);
    }
    EXPECT_EQ(spawner->unitsSpawned, 3);
    EXPECT_EQ(spawner->startWeight, 5);
    // Weight 2 at the first summon: easy foes.
    EXPECT_EQ(Copies(space, "EasyFoe").size(), 3u);
    const std::vector<GameObject*> first = Copies(space, "EasyFoe");
    // Listening starts after the enemy was placed and still catches the event, so the play follows
    // the placing instead of being part of it.
    recorder.Hear(first[0], "CardPlayed");
    RunFor(0.1f);
    EXPECT_EQ(recorder.Count("CardPlayed"), 1);

    // Row 0 is full now: its enemy comes at a later summon.
    PlaceUnit("TestUnit", field->GetNodeObject(0, 1, false));
    // Row 0 now has an enemy, a TestUnit and a desolated node. The last counts as taken, so
    // nothing can be placed there.
    field->GetNodeObject(0, 2, false)->GetComponent<UnitNode>()->Desolate();
    Step();
    Send("EnterEnemySummonPhase");
    Step();
    // Rows 1 and 2 both have room, but only one of the four enemies is left. Row 1 is tried first
    // and gets it; the weight was 5 by then, hence a medium foe.
    EXPECT_EQ(spawner->unitsSpawned, 4);
    EXPECT_EQ(Copies(space, "MediumFoe").size(), 1u);
    EXPECT_EQ(Copies(space, "MediumFoe")[0]->GetComponentInParent<UnitNode>()->row, 1);
    EXPECT_EQ(spawner->startWeight, 8);

    for (int expected : {10, 10})
    {
        Send("EnterEnemySummonPhase");
        Step();
        EXPECT_EQ(spawner->startWeight, expected);
    }
    EXPECT_EQ(spawner->unitsSpawned, 4);
}

TEST_F(Encounter, TheLastKillHoldsThePhasesAndWinsThreeSecondsLater)
{
    // The fixture holds the phases, so they are released here to show that the last kill is what
    // holds them again.
    Phases()->waiting = false;
    recorder.Hear(Object("Battlefield"), "PlayerWon");
    // Only the events are sent and no unit dies, because the spawner counts the events. The fourth
    // reaches the total.
    for (int kill = 1; kill <= 3; ++kill)
        Send("EnemyUnitDied");
    EXPECT_FALSE(Phases()->waiting);
    Send("EnemyUnitDied");
    EXPECT_EQ(spawner->enemiesKilled, 4);
    EXPECT_TRUE(Phases()->waiting);
    const float killed = clock.spaceTime;
    for (int i = 0; i < 400 && recorder.Count("PlayerWon") == 0; ++i)
        Step();
    ASSERT_EQ(recorder.Count("PlayerWon"), 1);
    EXPECT_NEAR(recorder.Of("PlayerWon")[0].spaceTime - killed, 3.0f, 0.02f);

    // The fade to the win's scene.
    const auto& fades = Transitioner::GetInstance()->GetTransitions();
    // An ASSERT, since back() on an empty list is undefined.
    ASSERT_FALSE(fades.empty());
    EXPECT_EQ(fades.back().nextState, "TutorialWon");
    EXPECT_EQ(fades.back().type, Transitioner::ChangeGameState);
    // The transitioner is a singleton that the test updates by hand along with each step, until
    // the fade has brought in the scene with the marker.
    for (int i = 0; i < 120 && Object("WinMarker") == nullptr; ++i)
    {
        Transitioner::GetInstance()->Update(kDt);
        Step();
    }
    EXPECT_NE(Object("WinMarker"), nullptr);
}

TEST_F(Encounter, WithoutWinScenesOrWithNoEnemiesToPlace)
{
    Phases()->waiting = false;
    // Without a scene to go to, reaching the total must not hold the phases, as nothing would ever
    // release them.
    spawner->winSceneNames.clear();
    for (int kill = 1; kill <= 5; ++kill)
        Send("EnemyUnitDied");
    EXPECT_FALSE(Phases()->waiting);

    spawner->winSceneNames = {"TutorialWon"};
    spawner->totalUnitsToSpawn = 0;
    // The five kills above were counted, so the count starts again for the second half.
    spawner->enemiesKilled = 0;
    Send("EnterEnemySummonPhase");
    Step();
    EXPECT_EQ(EnemyCount(), 0);
    // One kill against a total of 0 still wins, so the total has to be a lower limit and not an
    // exact match.
    Send("EnemyUnitDied");
    EXPECT_TRUE(Phases()->waiting);
}

TEST_F(Encounter, ABadNameIsLoggedAndSkipsThatSpawn)
{
    LogCapture capture(0);
    spawner->easySpawnPool = {"Nobody"};
    spawner->mediumSpawnPool.clear();
    spawner->startWeight = 5;
    // Weight 5 reaches the empty medium pool; weight 0 the easy pool's unknown name.
    Send("EnterEnemySummonPhase");
    Step();
    // A failed spawn is not counted, so the enemy is still owed and the total can be reached at a
    // later summon.
    EXPECT_EQ(spawner->unitsSpawned, 0);
    EXPECT_EQ(EnemyCount(), 0);
    EXPECT_NE(capture.Text().find("EncounterEnemySpawner: no archetype name to spawn."), std::string::npos);

    spawner->startWeight = 0;
    Send("EnterEnemySummonPhase");
    Step();
    EXPECT_EQ(spawner->unitsSpawned, 0);
    EXPECT_NE(capture.Text().find("EncounterEnemySpawner: cannot spawn \"Nobody\""), std::string::npos);
}

TEST_F(Encounter, NamesItsPoolsForLoading)
{
    // Names listed while the battle was set up would otherwise satisfy the check without the
    // spawner answering the event.
    loadedArchetypes.clear();
    EventSystem::Send(SpaceManager::GetInstance(), new NamedEvent("StartLoading"));
    for (const char* name : {"EasyFoe", "MediumFoe", "HardFoe"})
        EXPECT_NE(std::find(loadedArchetypes.begin(), loadedArchetypes.end(), name), loadedArchetypes.end()) << name;
}

class Tutorial : public HeldAtStart<TutorialEncounterManager>
{
protected:
    std::string BattleState() const override { return "Tutorial"; }

    void Summon()
    {
        Send("EnterEnemySummonPhase");
        Step();
    }
    // Destroys the units outright instead of killing them. The step lets the removal take place,
    // so the side counts as empty afterwards.
    void ClearEnemies()
    {
        for (UnitBehavior* unit : field->GetEnemyUnits())
            unit->GetOwner()->Destroy();
        Step();
    }
    // The marker belongs to the win's scene, so finding it means that scene was brought in.
    bool Won() const { return Object("WinMarker") != nullptr; }

    TutorialEncounterManager*& tutorial = manager;
};

TEST_F(Tutorial, ReleasesThreeWavesFrontFirstAndRetriesAFullRowLater)
{
    Summon();
    // Each row gets its own copy of the wave's enemy, on the front node while that is free.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(RowNames(*field, row, false), (Strings{"TutorOne", "", ""})) << row;
    const Transform* placed = field->GetFrontUnit(0, false)->GetOwner()->GetComponent<Transform>();
    EXPECT_FLOAT_EQ(placed->scale.x, field->nodeSize.x * 0.98f);
    EXPECT_FALSE(field->GetFrontUnit(0, false)->GetOwner()->GetComponent<CardInfo>()->movable);
    // The tutorial's enemies keep their own card type.
    EXPECT_EQ(field->GetFrontUnit(0, false)->GetOwner()->GetComponent<CardInfo>()->cardType, CardInfo::UNIT);

    // A combat before the third wave wins nothing, even with the side empty.
    ClearEnemies();
    Send("CombatEnded");
    Step();
    EXPECT_FALSE(Won());

    Summon();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(RowNames(*field, row, false), (Strings{"TutorTwo", "", ""})) << row;

    // Row 1 is full at the third summon.
    PlaceUnit("TestUnit", field->GetNodeObject(1, 1, false));
    PlaceUnit("TestUnit", field->GetNodeObject(1, 2, false));
    Step();
    Summon();
    // The front node is still taken by the second wave, so the third goes to the next free column
    // behind it.
    EXPECT_EQ(RowNames(*field, 0, false), (Strings{"TutorTwo", "TutorThree", ""}));
    EXPECT_EQ(RowNames(*field, 1, false), (Strings{"TutorTwo", "TestUnit", "TestUnit"}));
    // Row first, then wave, both from 0: the third wave of row 1 has not been placed.
    EXPECT_FALSE(tutorial->spawnedFlags[1][2]);

    // The side is empty after three summons, but row 1 still lacks a wave, so the end of combat
    // must not win yet.
    ClearEnemies();
    Send("CombatEnded");
    Step();
    EXPECT_FALSE(Won());

    // The fourth summon places the wave the row still lacks, and nothing else.
    Summon();
    EXPECT_EQ(RowNames(*field, 0, false), (Strings{"", "", ""}));
    EXPECT_EQ(RowNames(*field, 1, false), (Strings{"TutorThree", "", ""}));
    ClearEnemies();
    Send("CombatEnded");
    Step();
    EXPECT_TRUE(Won());
}

TEST_F(Tutorial, APreviewsCombatEndWinsNothing)
{
    for (int wave = 0; wave < 3; ++wave)
        Summon();
    ClearEnemies();
    // This global marks a preview. It is set back right after the send, so the following step and
    // later tests run as real play.
    SimulationRunning = true;
    Send("CombatEnded");
    SimulationRunning = false;
    Step();
    EXPECT_FALSE(Won());
    // The same event with the same empty side now wins, which shows that the preview flag alone
    // held it back.
    Send("CombatEnded");
    Step();
    EXPECT_TRUE(Won());
}

TEST_F(Tutorial, ABadNameIsLoggedAndTheWaveStaysUnplaced)
{
    tutorial->enemyOne = "Nobody";
    LogCapture capture(0);
    Summon();
    EXPECT_TRUE(field->GetEnemyUnits().empty());
    // The flag is set only for a unit that was placed, so this row's first wave is still owed at
    // later summons.
    EXPECT_FALSE(tutorial->spawnedFlags[0][0]);
    EXPECT_NE(capture.Text().find("TutorialEncounterManager: cannot spawn \"Nobody\""), std::string::npos);
}

class Draft : public BattleTest
{
protected:
    std::string BattleState() const override { return "Draft"; }

    // Stops short of starting the battle, so a test can change the draft's settings first and then
    // either start it or send TurnStart itself.
    void SetUp() override
    {
        BattleTest::SetUp();
        draft = Find<TutorialDraftManager>("Draft");
        ASSERT_NE(draft, nullptr);
        ASSERT_NE(draft->draftBackground, nullptr);
    }

    glm::vec4 Dimming() const { return draft->draftBackground->GetComponent<Sprite>()->tint; }

    TutorialDraftManager* draft = nullptr;
};

TEST_F(Draft, OffersThreeCardsAtTheThirdTurnAndTheLeftClickPicksOne)
{
    StartBattle();
    EXPECT_EQ(Dimming(), glm::vec4(0.0f));
    for (int turn = 1; turn <= 2; ++turn)
    {
        ASSERT_TRUE(PlayToNext(PhaseManager::ActionPlayerActions));
        EXPECT_TRUE(draft->choices.empty()) << turn;
    }
    // This is the start of the third turn. The draft holds the phases here, before the player can
    // act.
    ASSERT_TRUE(PlayToNext(PhaseManager::ActionBegin));
    EXPECT_TRUE(Phases()->waiting);
    EXPECT_EQ(Dimming(), glm::vec4(0.2f, 0.2f, 0.2f, 0.4f));
    ASSERT_EQ(draft->choices.size(), 3u);
    const Strings names{"PickOne", "PickTwo", "PickThree"};
    const float xs[] = {-1.3f, 0.0f, 1.3f};
    for (std::size_t i = 0; i < 3; ++i)
    {
        const GameObject* card = draft->choices[i];
        EXPECT_EQ(card->GetArchetypeName(), names[i]);
        EXPECT_NEAR(card->GetComponent<Transform>()->translation.x, xs[i], 1e-5f);
        EXPECT_EQ(card->GetComponent<Transform>()->scale, glm::vec2(1.0f, 1.4f));
        EXPECT_FALSE(card->GetComponent<CardInfo>()->movable);
    }
    // The phases stay held while nothing is chosen.
    RunFor(3.0f);
    EXPECT_EQ(Phases()->currentPhase, PhaseManager::ActionBegin);

    // Kept apart from the list, because picking clears choices while the card is still needed.
    GameObject* middle = draft->choices[1];
    const std::size_t hand = Hand()->GetCardCount();
    // Button 1 must leave the offer as it is; button 0, sent below, is the left one and picks.
    EventSystem::Send(middle, new MouseButtonEvent("MouseButtonReleased", {0.0f, 0.0f}, 1));
    EXPECT_EQ(draft->choices.size(), 3u);
    EXPECT_TRUE(Phases()->waiting);
    EventSystem::Send(middle, new MouseButtonEvent("MouseButtonReleased", {0.0f, 0.0f}, 0));
    // The list, the hold and the dimming are all cleared while the click is handled. The hand and
    // the removed cards are checked only after a step.
    EXPECT_TRUE(draft->choices.empty());
    EXPECT_FALSE(Phases()->waiting);
    EXPECT_EQ(Dimming(), glm::vec4(0.0f));
    Step();
    EXPECT_EQ(Hand()->GetCardCount(), hand + 1);
    EXPECT_EQ(Hand()->handObject->GetChildren().back()->GetArchetypeName(), "PickTwo");
    EXPECT_TRUE(Copies(space, "PickOne").empty());
    EXPECT_TRUE(Copies(space, "PickThree").empty());
    // Finishes the third turn first, so that the next call reaches the player's actions of the
    // fourth.
    ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));

    // Only one draft without "everyTurnAfter".
    ASSERT_TRUE(PlayToNext(PhaseManager::ActionPlayerActions));
    EXPECT_TRUE(draft->choices.empty());
}

TEST_F(Draft, EveryTurnAfterDraftsAgain)
{
    draft->firstDraftTurn = 1;
    draft->everyTurnAfter = true;
    for (int turn = 1; turn <= 2; ++turn)
    {
        Send("TurnStart");
        // Exactly three again on the second turn: the earlier offers must have left the list when
        // one was picked.
        ASSERT_EQ(draft->choices.size(), 3u) << turn;
        // Picks through the selection event on the space instead of a click on the card.
        EventSystem::Send(space, new CardSelectionEvent("CardSelected", draft->choices[2]));
        Step();
    }
}

TEST_F(Draft, ABadCardNameIsLoggedAndTheOtherOffersStand)
{
    draft->firstDraftTurn = 1;
    draft->cardTwo = "Nobody";
    LogCapture capture(0);
    Send("TurnStart");
    ASSERT_EQ(draft->choices.size(), 2u);
    // The offers close up: with the second name failing, the third card moves from index 2 to
    // index 1.
    EXPECT_EQ(draft->choices[1]->GetArchetypeName(), "PickThree");
    EXPECT_NE(capture.Text().find("TutorialDraftManager: cannot spawn \"Nobody\""), std::string::npos);
    EXPECT_TRUE(Phases()->waiting);
}

TEST_F(Draft, WithNoOfferMadeTheTurnGoesOnAndTheErrorIsLogged)
{
    // One empty name and two unknown ones, so none of the three can become a card.
    draft->cardOne = "";
    draft->cardTwo = "Nobody";
    draft->cardThree = "Nobody Else";
    LogCapture capture(0);
    StartBattle();
    // The third pass is the one that counts: if the draft held the phases with nothing to click,
    // the player's actions would never be reached.
    for (int turn = 1; turn <= 3; ++turn)
        ASSERT_TRUE(PlayToNext(PhaseManager::ActionPlayerActions)) << turn;
    EXPECT_TRUE(draft->choices.empty());
    EXPECT_FALSE(Phases()->waiting);
    EXPECT_EQ(Dimming(), glm::vec4(0.0f));
    EXPECT_NE(capture.Text().find("TutorialDraftManager: cannot spawn \"Nobody Else\""), std::string::npos);
    EXPECT_NE(capture.Text().find("TutorialDraftManager: none of the cards to offer could be made"), std::string::npos);
}

TEST_F(Draft, WithoutTheCardManagerOrThePhasesInitNamesWhatIsMissing)
{
    // The phases go first, so that each round misses one object more.
    for (const char* missing : {"PhaseManager", "CardManager"})
    {
        // Nothing is put back between the rounds, so the second runs without either object and
        // must still name the card manager.
        Object(missing)->Destroy();
        Step();
        // A second draft manager is needed, since the fixture's own has already started. This one
        // starts in the step below, which is where the error is thrown.
        auto* holder = new GameObject("LateDraft");
        auto* late = new TutorialDraftManager();
        holder->AddComponent(late);
        space->AddObject(holder);
        LogCapture capture(0);
        try
        {
            Step();
            ADD_FAILURE() << "no error without " << missing;
        }
        catch (const std::runtime_error& error)
        {
            // The quotes are part of the search, so the message must give the object's name in
            // quotes and not merely contain the word.
            EXPECT_NE(std::string(error.what()).find(std::string("\"") + missing + "\""), std::string::npos)
                << error.what();
        }
    }
}

} // namespace
} // namespace Halvern::Testing
