// The battlefield, its nodes and its units in a running battle space.
#include "BattleFixture.h"

#include "Battlefield.h"
#include "CardInfo.h"
#include "FadeOnEvent.h"
#include "GameCursor.h"
#include "Sprite.h"
#include "Transform.h"
#include "UnitBehavior.h"
#include "UnitNode.h"
#include "UnitVFXEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{

using Strings = std::vector<std::string>;

// An upkeep effect that takes its time.
class UpkeepEffect : public UnitVFXEffect
{
public:
    // Passes its running time to the base through vfxTime, which is what upkeep adds up per unit.
    // The default of 0 makes an effect that holds nobody up.
    explicit UpkeepEffect(float time = 0.0f) : UnitVFXEffect("UpkeepEffect")
    {
        vfxTime = time;
        RegisterFields();
    }
    UpkeepEffect(const UpkeepEffect& other) : UnitVFXEffect(other) { RegisterFields(); }
    Component* Clone() const override { return new UpkeepEffect(*this); }
    // Connects to the component itself, not to its owner or the space, so an upkeep event counts
    // only when it is sent on to this very effect.
    void Init() override { EventSystem::Connect(this, this, "EnterResolutionUpkeepPhase", &UpkeepEffect::OnUpkeep); }
    void OnUpkeep(const NamedEvent* event)
    {
        (void)event;
        ++heard;
    }

    // Tests compare this with 1, which catches an effect that is skipped as well as one that is
    // told twice.
    int heard = 0;
};

class BattlefieldTest : public BattleTest
{
protected:
    std::string BattleState() const override { return "Battlefield"; }

    // Leaves the battle in the player's action phase with the grid built. A fatal failure in here
    // makes googletest skip the test body, which is why the tests use `field` without a null
    // check.
    void SetUp() override
    {
        BattleTest::SetUp();
        StartBattle();
        ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));
        field = Find<Battlefield>("Battlefield");
        ASSERT_NE(field, nullptr);
    }

    // Asks the battlefield anew on each call, so after a swap it gives the node that now holds the
    // slot. A pointer kept from an earlier call goes on following the old node instead.
    GameObject* Node(int row, int column, bool player = true) const
    {
        return field->GetNodeObject(row, column, player);
    }
    UnitNode* NodeOf(int row, int column, bool player = true) const
    {
        return Node(row, column, player)->GetComponent<UnitNode>();
    }
    // A unit of the test archetype on that node, started.
    UnitBehavior* Place(int row, int column, bool player = true, const std::string& archetype = "TestUnit")
    {
        // The step after placing lets the new unit start before a test touches it. It also moves
        // the battle on by a frame, so take start times after the placing is done.
        GameObject* unit = PlaceUnit(archetype, Node(row, column, player));
        Step();
        return unit->GetComponent<UnitBehavior>();
    }
    // Reads what the sprite shows, which can lag behind what the node has decided; validTarget
    // holds the decision.
    glm::vec4 Tint(int row, int column, bool player = true) const
    {
        return Node(row, column, player)->GetComponent<Sprite>()->tint;
    }

    // Ends the turn and runs on to `phase`, ending the combat as its manager would.
    testing::AssertionResult RunPastCombatTo(PhaseManager::Phase phase)
    {
        // Runs in two legs. If the first never reaches the damage phase, its own result is
        // returned, so the caller's ASSERT_TRUE prints that failure and not a later one about
        // `phase`.
        testing::AssertionResult inCombat = EndTurnAndRunTo(PhaseManager::CombatDamage);
        if (!inCombat)
            return inCombat;
        Send("AdvancePhase");
        return RunToPhase(phase);
    }

    Battlefield* field = nullptr;
};

// Compares exactly, so a tint halfway through a fade comes out as "other". Tints() prints only the
// first letter of each name, so the initials must stay distinct when a name is added.
std::string TintName(const glm::vec4& tint)
{
    if (tint == UnitNode::kWhite)
        return "white";
    if (tint == UnitNode::kDesolatedTint)
        return "magenta";
    if (tint == UnitNode::kValidTint)
        return "green";
    if (tint == UnitNode::kValidHoveredTint)
        return "cyan";
    if (tint == UnitNode::kInvalidTint)
        return "red";
    return "other";
}

TEST_F(BattlefieldTest, BuildsBothSidesAsChildrenOfTheBattlefield)
{
    ASSERT_EQ(field->playerNodes.size(), 3u);
    ASSERT_EQ(field->enemyNodes.size(), 3u);
    // 2 sides x 3 rows x 3 columns = 18, which also shows that the battlefield has no further
    // children at this point.
    EXPECT_EQ(Object("Battlefield")->GetChildren().size(), 18u);
    const Transform* first = Node(0, 0)->GetComponent<Transform>();
    EXPECT_NEAR(first->translation.x, -0.95f, 1e-5f);
    EXPECT_NEAR(first->translation.y, 2.1f, 1e-5f);
    EXPECT_NEAR(first->scale.x, 0.8f, 1e-5f);
    EXPECT_NEAR(first->scale.y, 1.1f, 1e-5f);
    // Together with the first player node this pins opposite ends of the grid: the lowest row and
    // column on one side, the highest on the other. An error in either spacing or in the side's
    // offset moves one of them.
    const Transform* last = Node(2, 2, false)->GetComponent<Transform>();
    EXPECT_NEAR(last->translation.x, 2.75f, 1e-5f);
    EXPECT_NEAR(last->translation.y, -0.5f, 1e-5f);
    for (const bool player : {true, false})
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_EQ(NodeOf(r, c, player)->row, r);
                EXPECT_EQ(NodeOf(r, c, player)->column, c);
                EXPECT_EQ(NodeOf(r, c, player)->playerAligned, player);
            }
    EXPECT_EQ(field->playerShip, Object("PlayerShip"));
    EXPECT_EQ(field->enemyBoss, Object("EnemyBoss"));
    // The opposing front node is in the same row on the other side, at column 0, whatever the
    // node's own column: (1, 2) faces (1, 0).
    EXPECT_EQ(NodeOf(1, 2)->GetOpposingFrontNode(), NodeOf(1, 0, false));
    EXPECT_EQ(NodeOf(2, 0, false)->GetOpposingFrontNode(), NodeOf(2, 0));
    // Predictions live in the battlefield, one table per side, and a node reads the entry for its
    // own row, column and side. The same slot gets different values on the two sides, so a
    // mixed-up side shows.
    field->playerPredicted[1][2] = -7;
    field->enemyPredicted[1][2] = 4;
    EXPECT_EQ(NodeOf(1, 2)->GetPredictedHealthChange(), -7);
    EXPECT_EQ(NodeOf(1, 2, false)->GetPredictedHealthChange(), 4);
}

TEST_F(BattlefieldTest, QueriesFollowTheUnitsOnTheNodes)
{
    // Column 0 is the front. The player's row 1 stays empty, and the only enemy stands in column
    // 1, behind an empty front node.
    UnitBehavior* front = Place(0, 0);
    UnitBehavior* back = Place(0, 2);
    UnitBehavior* other = Place(2, 0);
    UnitBehavior* enemy = Place(1, 1, false);
    EXPECT_EQ(field->GetFrontUnit(0, true), front);
    EXPECT_EQ(field->GetFrontUnit(1, true), nullptr);
    EXPECT_EQ(field->GetRowUnits(0, true), (std::vector<UnitBehavior*>{front, back}));
    // Units come row by row and by column within a row, not in the order of their placing; callers
    // that act on units in turn get this order.
    EXPECT_EQ(field->GetPlayerUnits(), (std::vector<UnitBehavior*>{front, back, other}));
    EXPECT_EQ(field->GetEnemyUnits(), std::vector<UnitBehavior*>{enemy});
    EXPECT_EQ(field->GetFrontColumnUnits(true), (std::vector<UnitBehavior*>{front, other}));
    // The front column means column 0 itself, not the foremost unit of each row, so the enemy at
    // (1, 1) is not in it.
    EXPECT_TRUE(field->GetFrontColumnUnits(false).empty());
    // One unit in whichever column keeps a row undefeated; here it is the one at column 1.
    EXPECT_FALSE(field->IsRowDefeated(1, false));
    EXPECT_TRUE(field->IsRowDefeated(0, false));
}

TEST_F(BattlefieldTest, EverySwapKeepsEachNodesPlaceEqualToItsSlot)
{
    UnitBehavior* moved = Place(0, 1);
    Place(2, 2, false);
    // The second entry swaps a node with itself, which must change nothing. The player's unit
    // starts at (0, 1), goes to (2, 1) with the first swap and comes back to (0, 1) with the last;
    // the others pass it by.
    const int swaps[][4] = {{0, 1, 2, 1}, {2, 1, 2, 1}, {1, 0, 0, 2}, {2, 2, 0, 0}, {0, 1, 1, 1}, {2, 1, 0, 1}};
    for (const auto& s : swaps)
    {
        field->SwapPlayerNodes(s[0], s[1], s[2], s[3]);
        // The enemy side gets the same pairs with the two ends exchanged, so the order of the
        // arguments must not matter.
        field->SwapEnemyNodes(s[2], s[3], s[0], s[1]);
        for (const bool player : {true, false})
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                {
                    // Checked after each swap and not only at the end, because a later swap could
                    // put a wrong row, column or position right again.
                    const UnitNode* node = NodeOf(r, c, player);
                    EXPECT_EQ(node->row, r);
                    EXPECT_EQ(node->column, c);
                    const glm::vec2 at = node->GetOwner()->GetComponent<Transform>()->translation;
                    // NodePosition works from the slot alone, so it serves as the measure for a
                    // node that has been moved about.
                    const glm::vec2 slot = field->NodePosition(r, c, player);
                    EXPECT_NEAR(at.x, slot.x, 1e-5f);
                    EXPECT_NEAR(at.y, slot.y, 1e-5f);
                }
    }
    // The unit went along with its node: it stands where its node now is.
    const GameObject* home = moved->GetOwner()->GetParentObject();
    const glm::vec2 unitAt = moved->GetOwner()->GetComponent<Transform>()->translation;
    const glm::vec2 nodeAt = home->GetComponent<Transform>()->translation;
    EXPECT_NEAR(unitAt.x, nodeAt.x, 1e-5f);
    EXPECT_NEAR(unitAt.y, nodeAt.y, 1e-5f);
    // The lookup from node to unit must survive the swaps too, as the battlefield's queries depend
    // on which unit stands on which node.
    EXPECT_EQ(Battlefield::UnitOnNode(home), moved);
}

TEST_F(BattlefieldTest, MovementPhaseClosesUpEveryRow)
{
    // A unit moves one column towards the front per phase, so the one at column 2 ends at 1 and
    // not at 0. In the enemy row the unit at 1 goes to 0 and so leaves column 1 free for the one
    // behind it.
    Place(0, 2);
    Place(1, 1, false);
    Place(1, 2, false);
    ASSERT_TRUE(RunPastCombatTo(PhaseManager::ResolutionMovement));
    // The nodes are read a frame after the phase begins, when the moves have been made.
    Step();
    // Still one unit in the row: it was moved, not copied.
    EXPECT_EQ(field->GetRowUnits(0, true).size(), 1u);
    EXPECT_NE(Battlefield::UnitOnNode(Node(0, 1)), nullptr);
    EXPECT_NE(Battlefield::UnitOnNode(Node(1, 0, false)), nullptr);
    EXPECT_NE(Battlefield::UnitOnNode(Node(1, 1, false)), nullptr);
}

TEST_F(BattlefieldTest, UpkeepReachesUnitsInTurnInsideAHold)
{
    Place(0, 0);
    Place(0, 1, false);
    // The recorder is attached after the units are placed and before the turn ends, so it holds
    // this one upkeep only. The space and both units are heard, which gives three upkeep events.
    recorder.Hear(space, {"EnterResolutionUpkeepPhase", "StartWaiting", "StopWaiting"});
    recorder.Hear(Battlefield::UnitOnNode(Node(0, 0))->GetOwner(), "EnterResolutionUpkeepPhase");
    recorder.Hear(Battlefield::UnitOnNode(Node(0, 1, false))->GetOwner(), "EnterResolutionUpkeepPhase");
    ASSERT_TRUE(RunPastCombatTo(PhaseManager::ResolutionMovement));

    const std::vector<RecordedEvent> upkeep = recorder.Of("EnterResolutionUpkeepPhase");
    ASSERT_EQ(upkeep.size(), 3u);
    const float start = upkeep[0].spaceTime;
    EXPECT_EQ(upkeep[0].target, "MainSpace");
    // The schedule from the announcement on: 0.2 s to the first unit, 0.1 s to the next, and
    // another 0.1 s until the hold is let go at 0.4 s.
    EXPECT_NEAR(upkeep[1].spaceTime - start, 0.2f, 0.02f);
    EXPECT_NEAR(upkeep[2].spaceTime - start, 0.3f, 0.02f);
    ASSERT_EQ(recorder.Count("StartWaiting"), 1);
    // The hold must begin in the very frame of the announcement. A frame later the phase manager
    // could already have moved on, before a unit had its upkeep.
    EXPECT_EQ(recorder.Of("StartWaiting")[0].frame, upkeep[0].frame);
    ASSERT_EQ(recorder.Count("StopWaiting"), 1);
    EXPECT_NEAR(recorder.Of("StopWaiting")[0].spaceTime - start, 0.4f, 0.02f);
}

TEST_F(BattlefieldTest, UpkeepWaitsForEachUnitsEffectsAndReachesThem)
{
    UnitBehavior* first = Place(0, 0);
    // The times of effects on one unit are added, not overlapped: 0.5 + 0.25 = 0.75 s. If only the
    // longest counted, the second unit would be reached 0.25 s too early for the check below.
    auto* slow = new UpkeepEffect(0.5f);
    first->GetOwner()->AddComponent(slow);
    auto* quick = new UpkeepEffect(0.25f);
    first->GetOwner()->AddComponent(quick);
    UnitBehavior* second = Place(1, 0);
    recorder.Hear(space, {"EnterResolutionUpkeepPhase", "StopWaiting"});
    recorder.Hear(second->GetOwner(), "EnterResolutionUpkeepPhase");
    ASSERT_TRUE(RunPastCombatTo(PhaseManager::ResolutionMovement));
    EXPECT_EQ(slow->heard, 1);
    EXPECT_EQ(quick->heard, 1);
    const std::vector<RecordedEvent> upkeep = recorder.Of("EnterResolutionUpkeepPhase");
    // Two events, since only the space and the second unit are heard here; the first unit's share
    // is seen through its effects' counters.
    ASSERT_EQ(upkeep.size(), 2u);
    // 0.2 s, then the first unit's 0.75 s of effects and the 0.1 s gap.
    EXPECT_NEAR(upkeep[1].spaceTime - upkeep[0].spaceTime, 1.05f, 0.02f);
    // The second unit has no effects, so only the 0.1 s gap follows it: 1.05 + 0.1 = 1.15 s.
    EXPECT_NEAR(recorder.Of("StopWaiting")[0].spaceTime - upkeep[0].spaceTime, 1.15f, 0.02f);
}

TEST_F(BattlefieldTest, UpkeepDuringAPreviewForwardsNothing)
{
    Place(0, 0);
    // The space's own upkeep event is left out on purpose: the test sends it by hand, and it would
    // be recorded.
    recorder.Hear(space, {"StartWaiting", "StopWaiting"});
    recorder.Hear(Battlefield::UnitOnNode(Node(0, 0))->GetOwner(), "EnterResolutionUpkeepPhase");
    field->simulating = true;
    Send("EnterResolutionUpkeepPhase");
    // Cleared before time runs on, so that something merely put off during the preview would come
    // out now. One second is well beyond the 0.4 s a real upkeep of two units takes.
    field->simulating = false;
    RunFor(1.0f);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(BattlefieldTest, OutsideCombatAUnitDiesAtOnceWithoutDesolation)
{
    UnitBehavior* unit = Place(1, 0);
    GameObject* object = unit->GetOwner();
    recorder.Hear(space, {"PlayerUnitDied", "EnemyUnitDied"});
    recorder.Hear(object, "CardDeath");
    // Place and depth are noted before the blow, because the object is gone by the time the death
    // effect is looked up.
    const glm::vec2 at = object->GetComponent<Transform>()->translation;
    const float z = object->GetComponent<Transform>()->zPos;
    unit->ChangeHealth(-100);
    // Marked as destroyed at once, but taken out of the node only by the next step, so both states
    // are checked. Until that step the object can still be read.
    EXPECT_TRUE(object->IsDestroyed());
    // The unit hears of its death before the space does.
    EXPECT_EQ(recorder.Names(), (Strings{"CardDeath", "PlayerUnitDied"}));
    EXPECT_FALSE(NodeOf(1, 0)->desolated);
    Step();
    EXPECT_TRUE(Node(1, 0)->GetChildren().empty());
    // The death effect stands where the unit stood, just in front of it, for 5 s.
    GameObject* effect = Object("UnitDeathVFX");
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->GetComponent<Transform>()->translation.x, at.x, 1e-5f);
    EXPECT_NEAR(effect->GetComponent<Transform>()->translation.y, at.y, 1e-5f);
    EXPECT_NEAR(effect->GetComponent<Transform>()->zPos, z - 0.01f, 1e-5f);
    RunFor(5.1f);
    EXPECT_EQ(Object("UnitDeathVFX"), nullptr);
}

TEST_F(BattlefieldTest, InCombatDeathsWaitForTheResolvedAttack)
{
    UnitBehavior* saved = Place(0, 0, false);
    UnitBehavior* doomed = Place(1, 0, false);
    UnitBehavior* kept = Place(2, 0, false, "ConservedUnit");
    recorder.Hear(space, {"PlayerUnitDied", "EnemyUnitDied"});
    Send("EnterCombatDamagePhase");
    // Health is set by hand so the sums don't hang on the archetype: 2 - 5 = -3, then -3 + 4 = 1.
    // In combat health may go below zero and come back.
    saved->currentHealth = 2;
    saved->ChangeHealth(-5);
    doomed->ChangeHealth(-100);
    kept->ChangeHealth(-100);
    EXPECT_EQ(saved->currentHealth, -3);
    // A frame passes to show that the deaths wait for the resolved attack and not just for the end
    // of the frame.
    Step();
    EXPECT_FALSE(doomed->GetOwner()->IsDestroyed());
    EXPECT_TRUE(recorder.events.empty());
    saved->ChangeHealth(4);
    EXPECT_EQ(saved->currentHealth, 1);

    // Only now is each unit judged by the health it has: the saved one stands at 1 and lives, the
    // other two are reported dead.
    Send("AttackResolved");
    EXPECT_EQ(recorder.Names(), (Strings{"EnemyUnitDied", "EnemyUnitDied"}));
    EXPECT_FALSE(saved->GetOwner()->IsDestroyed());
    EXPECT_TRUE(NodeOf(1, 0, false)->desolated);
    // The conserved unit dies like the other one but leaves its node usable, so desolation is
    // decided apart from death.
    EXPECT_FALSE(NodeOf(2, 0, false)->desolated);
    EXPECT_FALSE(NodeOf(0, 0, false)->desolated);
    Step();
    EXPECT_EQ(TintName(Tint(1, 0, false)), "magenta");
    EXPECT_EQ(TintName(Tint(2, 0, false)), "white");
}

TEST_F(BattlefieldTest, AUnitDiesOnceThoughTwoAttacksResolveBeforeItIsRemoved)
{
    UnitBehavior* unit = Place(0, 0, true, "RebirthUnit");
    recorder.Hear(space, {"PlayerUnitDied", "EnemyUnitDied"});
    recorder.Hear(unit->GetOwner(), "CardDeath");
    const std::size_t deckBefore = DeckPile()->cards.size();
    Send("EnterCombatDamagePhase");
    unit->ChangeHealth(-100);
    // No step between the two events: at the second one the unit is destroyed but still on its
    // node with its health below zero. It must not be counted again, or its card would enter the
    // deck twice.
    Send("AttackResolved");
    Send("AttackResolved");
    EXPECT_EQ(recorder.Names(), (Strings{"CardDeath", "PlayerUnitDied"}));
    EXPECT_EQ(DeckPile()->cards.size(), deckBefore + 1);
}

TEST_F(BattlefieldTest, TheShipsDeathIsThePlayersAndTheBossesTheEnemys)
{
    recorder.Hear(space, {"PlayerUnitDied", "EnemyUnitDied"});
    UnitBehavior* ship = Find<UnitBehavior>("PlayerShip");
    UnitBehavior* boss = Find<UnitBehavior>("EnemyBoss");
    Send("EnterCombatDamagePhase");
    ship->ChangeHealth(-1000);
    Send("AttackResolved");
    EXPECT_EQ(recorder.Names(), Strings{"PlayerUnitDied"});
    recorder.Clear();
    // The ship stays in play after its death and would be reported again at the next resolved
    // attack, so its health is restored before the boss is tested.
    ship->ChangeHealth(1000);
    boss->ChangeHealth(-1000);
    Send("AttackResolved");
    Send("AttackResolved");
    // Neither leaves: the boss reports its death at each resolved attack.
    EXPECT_EQ(recorder.Names(), (Strings{"EnemyUnitDied", "EnemyUnitDied"}));
    // The step gives a pending removal its chance, so finding both objects afterwards means that
    // they really stay.
    Step();
    EXPECT_NE(Object("PlayerShip"), nullptr);
    EXPECT_NE(Object("EnemyBoss"), nullptr);
}

TEST_F(BattlefieldTest, RebirthPutsTheCardBackIntoTheDeck)
{
    Deck* deck = DeckPile();
    // With one other card the result is fixed: the reborn card goes in front of it, as the last
    // place is not open to it.
    deck->cards = {"Other"};
    UnitBehavior* first = Place(0, 0, true, "RebirthUnit");
    first->ChangeHealth(-100);
    EXPECT_EQ(deck->cards, (Strings{"RebirthUnit", "Other"}));

    deck->cards.clear();
    // Each unit gets a node of its own, because the one that just died leaves its node only with
    // the next step.
    UnitBehavior* second = Place(1, 0, true, "RebirthUnit");
    second->ChangeHealth(-100);
    // In an empty deck the card becomes the only one, and so also the last; the rule about the
    // last place gives way here.
    EXPECT_EQ(deck->cards, Strings{"RebirthUnit"});

    // With more cards the place is drawn from a fresh generator.
    deck->cards = {"A", "B", "C", "D"};
    UnitBehavior* third = Place(2, 0, true, "RebirthUnit");
    third->ChangeHealth(-100);
    ASSERT_EQ(deck->cards.size(), 5u);
    // The place is random, so only what holds for each draw is checked: the card is in once, and
    // not at the end.
    EXPECT_EQ(std::count(deck->cards.begin(), deck->cards.end(), "RebirthUnit"), 1);
    EXPECT_NE(deck->cards.back(), "RebirthUnit");

    // A unit without rebirth stays out.
    Place(0, 1)->ChangeHealth(-100);
    EXPECT_EQ(deck->cards.size(), 5u);
}

TEST_F(BattlefieldTest, RebirthNeedsTheCardManager)
{
    Object("CardManager")->Destroy();
    // The manager has to be gone, not just marked, before the unit dies. The deck pile itself
    // remains, and stays empty.
    Step();
    DeckPile()->cards.clear();
    Place(0, 0, true, "RebirthUnit")->ChangeHealth(-100);
    EXPECT_TRUE(DeckPile()->cards.empty());
}

TEST_F(BattlefieldTest, BlowsShakeTheCameraOrTellTheBoss)
{
    recorder.Hear<CameraShake>(space, "CameraShake");
    recorder.Hear(space, "BossDamaged");
    recorder.Hear(Object("EnemyBoss"), "BossDamaged");
    UnitBehavior* attacker = Place(0, 0);
    UnitBehavior* target = Place(0, 0, false);
    attacker->target = target;
    attacker->DealDamage();
    // The shake is put off until after the blow, so nothing is heard in the same frame; 0.25 s is
    // enough for it to arrive.
    EXPECT_TRUE(recorder.events.empty());
    RunFor(0.25f);
    ASSERT_EQ(recorder.Count("CameraShake"), 1);
    // 10 damage against 20 health: min(10 x 0.5 / 20, 1) x 0.5.
    EXPECT_EQ(recorder.Of("CameraShake")[0].payload, "strength=0.125");
    recorder.Clear();

    attacker->target = Find<UnitBehavior>("EnemyBoss");
    attacker->DealDamage();
    // The boss is told without delay, and in this order: the space first, then the boss itself. No
    // camera shake is recorded with it.
    EXPECT_EQ(recorder.Names(), (Strings{"BossDamaged", "BossDamaged"}));
    EXPECT_EQ(recorder.events[0].target, "MainSpace");
    EXPECT_EQ(recorder.events[1].target, "EnemyBoss");
}

TEST_F(BattlefieldTest, ABlowOnATargetWithoutHealthSaturatesTheShake)
{
    recorder.Hear<CameraShake>(space, "CameraShake");
    UnitBehavior* attacker = Place(0, 0);
    UnitBehavior* target = Place(0, 0, false, "HollowUnit");
    // In combat a death waits for the resolved attack, so the target without health is still there
    // when the blow lands.
    Send("EnterCombatDamagePhase");
    attacker->target = target;
    attacker->DealDamage();
    RunFor(0.25f);
    ASSERT_EQ(recorder.Count("CameraShake"), 1);
    // Damage divided by no health has no finite value, but the cap of 1 comes before the last
    // factor: 1 x 0.5 = 0.5.
    EXPECT_EQ(recorder.Of("CameraShake")[0].payload, "strength=0.5");
}

TEST_F(BattlefieldTest, ABlowOfNothingShakesNothing)
{
    recorder.Hear<CameraShake>(space, "CameraShake");
    UnitBehavior* attacker = Place(0, 0);
    UnitBehavior* target = Place(0, 0, false);
    attacker->keywords.gravity = 50;
    attacker->target = target;
    // The returned 20 is the target's full health, so the blow took nothing off it.
    EXPECT_EQ(attacker->DealDamage(), 20);
    // Twice the time in which the other tests see their shake, so a late one would be caught as
    // well.
    RunFor(0.5f);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(BattlefieldTest, TheTutorialGridFadesInColumnByColumn)
{
    // A second battlefield of the tutorial kind, built beside the first.
    GameObject* tutorialObject = new GameObject("TutorialField");
    auto* tutorial = new Battlefield();
    // Set before the object joins the space, since the grid is built from these fields when the
    // battlefield starts in the following step.
    tutorial->tutorial = true;
    tutorial->rows = 1;
    tutorialObject->AddComponent(tutorial);
    space->AddObject(tutorialObject);
    Step();
    ASSERT_EQ(tutorial->playerNodes.size(), 1u);
    for (int c = 0; c < 3; ++c)
    {
        const FadeOnEvent* fade = tutorial->playerNodes[0][c]->GetComponent<FadeOnEvent>();
        ASSERT_NE(fade, nullptr);
        // Event names count columns from 1 and the arrays from 0, so the column at index 1 answers
        // to "Column2FadeIn".
        EXPECT_EQ(fade->fadeInEvent, "Column" + std::to_string(c + 1) + "FadeIn");
        EXPECT_EQ(fade->fadeOutEvent, "Column" + std::to_string(c + 1) + "FadeOut");
        EXPECT_FLOAT_EQ(fade->fadeTime, 1.0f);
    }
    Step(2);
    EXPECT_FLOAT_EQ(tutorial->enemyNodes[0][1]->GetComponent<Sprite>()->tint.a, 0.0f);
    Send("Column2FadeIn");
    RunFor(1.2f);
    // One event brings in the column on both sides, while column 0 stays hidden. 1.2 s covers the
    // fade time of 1 s.
    EXPECT_NEAR(tutorial->playerNodes[0][1]->GetComponent<Sprite>()->tint.a, 1.0f, 1e-3f);
    EXPECT_NEAR(tutorial->enemyNodes[0][1]->GetComponent<Sprite>()->tint.a, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(tutorial->playerNodes[0][0]->GetComponent<Sprite>()->tint.a, 0.0f);
}

// The nodes as drop targets: a card is held on the game cursor and announced.
class NodeTargetTest : public BattlefieldTest
{
protected:
    void SetUp() override
    {
        BattlefieldTest::SetUp();
        cursor = Object("GameCursor");
        ASSERT_NE(cursor, nullptr);
        Place(0, 1);        // occupied player node
        Place(1, 1, false); // occupied enemy node
        // Desolate acts at once on tint and picture; the scorched ground test reads both without a
        // step in between.
        NodeOf(2, 1)->Desolate();
        NodeOf(2, 2, false)->Desolate();
    }

    // A card of that type on the cursor, picked up from `home`, announced to the space.
    void PickUp(int cardType, GameObject* home = nullptr)
    {
        card = new GameObject("HeldCard");
        auto* info = new CardInfo();
        info->cardType = static_cast<CardInfo::CardType>(cardType);
        info->homeParent = home;
        card->AddComponent(info);
        // The card hangs on the cursor, with its info complete, before the event goes out. The
        // nodes answer during the send, so a card attached later would come too late for them.
        cursor->AddChild(card);
        Send(space, new CardTargetingEvent("PickedUpCard", cardType));
    }
    void Drop()
    {
        // Destroy only marks the card until the frame ends. Detaching it first leaves the cursor
        // empty for the drop event and for a card picked up in the same frame.
        cursor->DetachChild(card);
        card->Destroy();
        card = nullptr;
        Send("DroppedCard");
    }
    void Hover(int row, int column, bool player, bool on)
    {
        Send(Node(row, column, player), new MouseCursorEvent(on ? "MouseEnter" : "MouseExit", {0.0f, 0.0f}));
    }
    // Each node's tint by its initial, player rows then enemy rows: White, Magenta,
    // Green, Cyan, Red.
    std::string Tints() const
    {
        std::string tints;
        for (const bool player : {true, false})
        {
            for (int r = 0; r < 3; ++r)
            {
                // A letter O in the result stands for a tint that matches none of the known ones.
                for (int c = 0; c < 3; ++c)
                    tints += static_cast<char>(std::toupper(TintName(Tint(r, c, player))[0]));
                tints += ' ';
            }
            tints += "| ";
        }
        return tints;
    }
    // Uses the layout of Tints() so the two strings can be laid side by side, but shows each
    // node's decision instead of its colour.
    std::string Valid() const
    {
        std::string valid;
        for (const bool player : {true, false})
        {
            for (int r = 0; r < 3; ++r)
            {
                for (int c = 0; c < 3; ++c)
                    valid += NodeOf(r, c, player)->validTarget ? '1' : '0';
                valid += ' ';
            }
            valid += "| ";
        }
        return valid;
    }

    GameObject* cursor = nullptr;
    GameObject* card = nullptr;
};

TEST_F(NodeTargetTest, EachCardTypeLightsItsTargets)
{
    // A new unit may go to empty, undesolated player nodes, a targeting action to nodes with a
    // unit on either side. A placed unit may go to its home's column in each row, its home
    // included. Node (2, 1) is valid for it too, yet keeps its magenta tint, as desolation wins
    // over green and red.
    const struct
    {
        int cardType;
        // -1 means a card without a home; otherwise the home is the node at column 1 of that row.
        int homeRow;
        const char* valid;
        const char* tints;
    } cases[] = {
        // Layout: player row 0 has a unit at column 1, player (2, 1) is desolated;
        // enemy row 1 has a unit at column 1, enemy (2, 2) is desolated.
        {CardInfo::UNIT, -1, "101 111 101 | 000 000 000 | ", "GRG GGG GMG | RRR RRR RRM | "},
        {CardInfo::TARGETING_ACTION, -1, "010 000 000 | 000 010 000 | ", "RGR RRR RMR | RRR RGR RRM | "},
        {CardInfo::NON_TARGETING_ACTION, -1, "000 000 000 | 000 000 000 | ", "WWW WWW WMW | WWW WWW WWM | "},
        {CardInfo::PLACED_UNIT, 0, "010 010 010 | 000 000 000 | ", "RGR RGR RMR | RRR RRR RRM | "},
    };
    for (const auto& c : cases)
    {
        PickUp(c.cardType, c.homeRow >= 0 ? Node(c.homeRow, 1) : nullptr);
        EXPECT_EQ(Valid(), c.valid) << c.cardType;
        // Validity is read before and after the steps, so the state machine must not change the
        // answer given at the pick-up.
        Step(2);
        EXPECT_EQ(Valid(), c.valid) << c.cardType;
        EXPECT_EQ(Tints(), c.tints) << c.cardType;
        Drop();
        Step(2);
        EXPECT_EQ(Tints(), "WWW WWW WMW | WWW WWW WWM | ") << c.cardType;
        EXPECT_EQ(Valid(), "000 000 000 | 000 000 000 | ") << c.cardType;
    }
}

TEST_F(NodeTargetTest, AHoveredNodeShowsWhetherTheCardWouldGoThere)
{
    PickUp(CardInfo::UNIT);
    Hover(1, 0, true, true);
    EXPECT_EQ(Find<GameCursor>("GameCursor")->hoveredNode, NodeOf(1, 0));
    Step(3);
    EXPECT_EQ(TintName(Tint(1, 0)), "cyan");
    Hover(1, 0, true, false);
    EXPECT_EQ(Find<GameCursor>("GameCursor")->hoveredNode, nullptr);
    Hover(0, 1, true, true);
    Hover(2, 1, true, true);
    Step(3);
    // Leaving the node takes it back to green and not to white, because the card is still held.
    EXPECT_EQ(TintName(Tint(1, 0)), "green");
    EXPECT_EQ(TintName(Tint(0, 1)), "red");
    EXPECT_EQ(TintName(Tint(2, 1)), "magenta");
    Drop();
    Step(3);
    PickUp(CardInfo::NON_TARGETING_ACTION);
    Step(3);
    // The pointer never left (0, 1), yet a card that needs no target gives it no colour.
    EXPECT_EQ(TintName(Tint(0, 1)), "white");
    EXPECT_EQ(TintName(Tint(2, 1)), "magenta");
}

TEST_F(NodeTargetTest, TheTintFollowsAFrameLaterButTheAnswerAtOnce)
{
    PickUp(CardInfo::UNIT);
    // The answer is there for a drop in this very frame; the tint comes with the
    // state machine, which decides in one frame and enters in the next.
    EXPECT_TRUE(NodeOf(0, 0)->validTarget);
    Step();
    EXPECT_EQ(TintName(Tint(0, 0)), "white");
    Step();
    EXPECT_EQ(TintName(Tint(0, 0)), "green");
}

// Under its magenta tint a desolated node shows scorched ground, never its pale slot
// (which reads as a missing texture); once freed it shows its own picture again.
TEST_F(NodeTargetTest, ADesolatedNodeShowsScorchedGroundUnderItsTint)
{
    // Taken from an untouched node and later expected of (2, 1) as well, since these nodes share
    // one picture.
    const std::string own = NodeOf(0, 0)->sprite->textureDir;
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(NodeOf(2, 1)->sprite->textureDir, UnitNode::kScorchedTexture);
    EXPECT_EQ(NodeOf(2, 2, false)->sprite->textureDir, UnitNode::kScorchedTexture);
    EXPECT_EQ(TintName(Tint(2, 1)), "magenta");
    PickUp(CardInfo::UNIT);
    Step(2);
    EXPECT_EQ(NodeOf(2, 1)->sprite->textureDir, UnitNode::kScorchedTexture) << "held card";
    EXPECT_EQ(NodeOf(0, 0)->sprite->textureDir, own);

    // The boss takes the node back from desolation.
    NodeOf(2, 1)->desolated = false;
    Drop();
    Step(2);
    EXPECT_EQ(NodeOf(2, 1)->sprite->textureDir, own);
    EXPECT_EQ(TintName(Tint(2, 1)), "white");
}

TEST_F(NodeTargetTest, ANewCardIsNeverJudgedByTheLastCardsRule)
{
    PickUp(CardInfo::UNIT);
    Step(2);
    ASSERT_TRUE(NodeOf(0, 0)->validTarget);
    // Dropped and a targeting card taken in the same frame: the empty node is no target.
    Drop();
    // The drop clears the old answer at once. If that waited for a step, the next card would start
    // with the unit's targets.
    EXPECT_FALSE(NodeOf(0, 0)->validTarget);
    PickUp(CardInfo::TARGETING_ACTION);
    EXPECT_FALSE(NodeOf(0, 0)->validTarget);
    // The steps let the state machine catch up with both events, which must not bring the old
    // answer back.
    Step(3);
    EXPECT_FALSE(NodeOf(0, 0)->validTarget);
    EXPECT_TRUE(NodeOf(0, 1)->validTarget);
}

} // namespace
