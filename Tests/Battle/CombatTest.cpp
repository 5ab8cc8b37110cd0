// The attack order and the timed combat, in a running battle space stepped at a fixed dt.
#include "CombatFixture.h"

#include "UnitNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{

using Strings = std::vector<std::string>;

// Delayed events arrive within a frame or two of their time.
constexpr float kSlack = 2.5f / 60.0f;

// Space time of the first record of that name, or -1 when it was not heard; real times are not
// negative, so the two cannot be confused.
float FirstAt(const EventRecorder& recorder, const std::string& name)
{
    const auto records = recorder.Of(name);
    return records.empty() ? -1.0f : records.front().spaceTime;
}

// Times of every record of the name, counted from `from` instead of from the start of the space.
std::vector<float> TimesOf(const EventRecorder& recorder, const std::string& name, float from)
{
    std::vector<float> times;
    for (const RecordedEvent& record : recorder.Of(name))
        times.push_back(record.spaceTime - from);
    return times;
}

class AttackOrderTest : public CombatTest
{
protected:
    // Translates the ids of the attack order into the labels given by the test. A unit without a
    // label is dropped from the result, so each placed unit needs one for a wrong entry to be
    // seen.
    Strings Order() const
    {
        Strings names;
        for (const std::string& id : field->GetAttackOrder())
            for (const auto& [label, unit] : labels)
                if (unit->GetId() == id)
                    names.push_back(label);
        return names;
    }
    void Label(const std::string& label, UnitBehavior* unit) { labels.emplace_back(label, unit); }

    std::vector<std::pair<std::string, UnitBehavior*>> labels;
};

} // namespace

TEST_F(AttackOrderTest, FastUnitsFirstEnemiesBeforePlayersRowByRowAndTheTogglesTable)
{
    // Row 0 has a fast unit on each side, which shows the enemy going first among equals, and a
    // slow player front that has to wait for both.
    Label("enemy front", Place(0, 0, false, [](UnitBehavior& u) { u.keywords.lightspeed = true; }));
    Label("player front", Place(0, 0, true));
    Label("player second", Place(0, 1, true, [](UnitBehavior& u) {
              u.keywords.ranged = true;
              u.keywords.lightspeed = true;
          }));
    // Never listed: a second that is not ranged, anything in column 2.
    Label("enemy second", Place(0, 1, false));
    // Being ranged does not help in column 2; it counts for column 1, as the player's second
    // shows.
    Label("enemy third", Place(0, 2, false, [](UnitBehavior& u) { u.keywords.ranged = true; }));
    Label("player third", Place(0, 2, true, [](UnitBehavior& u) { u.keywords.ranged = true; }));
    // A fast unit of row 1 attacks after the slow ones of row 0; the per-turn loan counts.
    Label("row 1 lent", Place(1, 0, true, [](UnitBehavior& u) { u.tempKeywords.tempLightspeed = true; }));
    Label("row 1 enemy", Place(1, 0, false));

    EXPECT_EQ(Order(), (Strings{"enemy front", "player second", "player front", "row 1 lent", "row 1 enemy"}));
    // With players first, speed no longer decides: the slow player front precedes the fast player
    // second, and the fast enemy front comes after both. Rows are still finished one by one.
    DebugPlayerFirst = true;
    EXPECT_EQ(Order(), (Strings{"player front", "player second", "enemy front", "row 1 lent", "row 1 enemy"}));
    DebugEnemiesAttack = false;
    EXPECT_EQ(Order(), (Strings{"player front", "player second", "row 1 lent"}));
    // Back to the normal order with enemies still off, so speed counts again and the player's
    // second moves ahead of the front.
    DebugPlayerFirst = false;
    EXPECT_EQ(Order(), (Strings{"player second", "player front", "row 1 lent"}));
}

namespace
{
// Builds on the order test to reuse its labels; only the battle file differs.
class OneColumnTest : public AttackOrderTest
{
protected:
    // The combat space with a battlefield of one column.
    std::string BattleState() const override { return "CombatOneColumn"; }
};
} // namespace

TEST_F(OneColumnTest, AGridWithoutColumnOneHasNoSecondsToList)
{
    ASSERT_EQ(field->columns, 1);
    // Each row holds a single node, so looking for a ranged second at index 1 would read past its
    // end.
    ASSERT_EQ(field->enemyNodes[0].size(), 1u);
    // Both units are ranged, the condition under which a second would be listed, yet each may
    // appear once, as a front.
    Label("enemy", Place(0, 0, false, [](UnitBehavior& u) { u.keywords.ranged = true; }));
    Label("player", Place(2, 0, true, [](UnitBehavior& u) { u.keywords.ranged = true; }));
    EXPECT_EQ(Order(), (Strings{"enemy", "player"}));
}

TEST_F(CombatTest, AnEmptyOrderEndsEachCombatAtOnceAndNumbersIt)
{
    recorder.Hear(space, "AdvancePhase");
    // No unit has been placed, so there is nobody to attack. The end and the phase change must
    // carry the same space time as the start, with no frame between them.
    const float start = EnterCombat();
    ASSERT_EQ(recorder.Count("FinishedCombat1"), 1);
    EXPECT_EQ(FirstAt(recorder, "FinishedCombat1"), start);
    EXPECT_EQ(FirstAt(recorder, "AdvancePhase"), start);
    EXPECT_FALSE(combat->running);
    // Plays on through the next turn into its combat. The finishing event carries the combat's
    // number, so the second one has its own name and the first is not sent again.
    const float second = EnterCombat();
    EXPECT_EQ(FirstAt(recorder, "FinishedCombat2"), second);
    EXPECT_EQ(recorder.Count("FinishedCombat1"), 1);
    EXPECT_EQ(combat->combatCount, 2);
}

TEST_F(CombatTest, OneAttackAndAStrikersSecondFollowTheDefaultTimings)
{
    // Keeps the target from striking back, so every event heard belongs to the one attacker.
    DebugEnemiesAttack = false;
    UnitBehavior* attacker = Place(0, 0, true, [](UnitBehavior& u) { u.attacksPerTurn = 2; });
    UnitBehavior* target = Place(0, 0, false, [](UnitBehavior& u) { u.health = 100; });
    GameObject* attackerObject = attacker->GetOwner();
    GameObject* targetObject = target->GetOwner();
    recorder.Hear(attackerObject, {"CardAttack", "UnitAttacked"});
    recorder.Hear<PlayAnimationEvent>(targetObject, "PlayAnimation");
    recorder.Hear(targetObject, "CardDefend");
    recorder.Hear<UnitAttackEvent>(targetObject, "AttackedByUnit");
    recorder.Hear(space, {"AttackResolved", "UnitFinishedAttacking"});

    const float start = EnterCombat();
    std::vector<float> blows;
    // The blow itself is read from the target's health, compared after each step, because the
    // events around it are the thing being timed.
    int health = target->currentHealth;
    const float end = [&] {
        StepUntil([&] {
            if (target->currentHealth != health)
            {
                health = target->currentHealth;
                blows.push_back(clock.spaceTime - start);
            }
            return recorder.Count("FinishedCombat1") > 0;
        });
        return FirstAt(recorder, "FinishedCombat1") - start;
    }();

    // Each blow's events are timed from it; the frames round every wait up a little.
    ASSERT_EQ(blows.size(), 2u);
    // The slack of 2.5 frames at 60 per second is about 0.042 s, well below the 0.1 s that
    // separates the closest events.
    EXPECT_NEAR(blows[0], 1.0f, kSlack);
    // The second attack waits for the first to resolve: 0.4 s after the blow plus 1.0 s until the
    // next one lands.
    EXPECT_NEAR(blows[1] - blows[0], 1.4f, kSlack);
    // Two blows of 10 take the target from 100 to 80.
    EXPECT_EQ(target->currentHealth, 80);
    // Checks that a name was heard `count` times, each at the given offset from its blow. A
    // negative offset lies before the blow.
    const auto near = [&](const std::string& name, float fromBlow, std::size_t count = 2) {
        const std::vector<float> times = TimesOf(recorder, name, start);
        if (times.size() != count)
            return testing::AssertionFailure() << name << ": " << times.size() << " times";
        for (std::size_t i = 0; i < times.size(); ++i)
        {
            // Matches from the last blow backwards. With a count of 2 the records pair with blows
            // 0 and 1; with a count of 1 the single record pairs with blow 1.
            const float blow = blows[2 - count + i];
            if (std::abs(times[i] - blow - fromBlow) > kSlack)
                return testing::AssertionFailure() << name << " " << i << " at " << times[i] - blow << " from its blow";
        }
        return testing::AssertionSuccess();
    };
    EXPECT_TRUE(near("CardAttack", -0.2f));
    EXPECT_TRUE(near("PlayAnimation", -0.2f));
    EXPECT_EQ(recorder.Of("PlayAnimation").front().payload, "animation=simple hit effect");
    EXPECT_TRUE(near("UnitAttacked", 0.2f));
    EXPECT_TRUE(near("CardDefend", 0.1f));
    EXPECT_TRUE(near("AttackedByUnit", 0.4f));
    EXPECT_TRUE(near("AttackResolved", 0.4f));
    // Sent once for the whole unit, after its last blow, while AttackResolved comes once for each
    // attack.
    EXPECT_TRUE(near("UnitFinishedAttacking", 0.4f, 1));
    // The complete combat therefore takes 1.0 + 1.4 + 0.4 = 2.8 s.
    EXPECT_NEAR(end - blows[1], 0.4f, kSlack);
    EXPECT_EQ(attacker->target, nullptr);
}

TEST_F(CombatTest, TheWatchdogAllowsEightAndAHalfSecondsAnAttackUpToThree)
{
    // The allowance is 8.5 s times the attacks plus the temporary striker value, held between 1
    // and 3. So 1 + 2 gives 25.5, 3 + 3 is cut to 3 attacks and gives 25.5 too, and 1 - 3 is
    // raised to 1 and gives 8.5.
    struct Case
    {
        int attacks;
        int tempStriker;
        float watchdog;
    };
    const Case cases[] = {{1, 0, 8.5f}, {2, 0, 17.0f}, {3, 0, 25.5f}, {1, 2, 25.5f}, {3, 3, 25.5f}, {1, -3, 8.5f}};
    DebugEnemiesAttack = false;
    UnitBehavior* unit = Place(0, 0, true);
    for (const Case& c : cases)
    {
        unit->attacksPerTurn = c.attacks;
        unit->tempKeywords.tempStriker = c.tempStriker;
        // Sets the manager up by hand as if a combat with this one attacker were under way. No
        // step runs before the check, so the watchdog still has its full starting value and can be
        // compared exactly.
        combat->attackOrder = {unit->GetId()};
        combat->running = true;
        combat->NextAttacker();
        EXPECT_EQ(combat->watchdog, c.watchdog) << c.attacks << " + " << c.tempStriker;
        // Clears the target so that one case does not leak into the next.
        unit->target = nullptr;
    }
}

TEST_F(CombatTest, TheWatchdogOvertakesAStuckAttackerAndItsLateReportIsIgnored)
{
    DebugEnemiesAttack = false;
    // An attack time of 12 s is longer than the 8.5 s allowed for one attack, so the watchdog runs
    // out before the blow.
    UnitBehavior* slow = Place(0, 0, true, [](UnitBehavior& u) { u.attackTime = 12.0f; });
    UnitBehavior* next = Place(1, 0, true);
    UnitBehavior* slowTarget = Place(0, 0, false, [](UnitBehavior& u) { u.health = 100; });
    UnitBehavior* nextTarget = Place(1, 0, false, [](UnitBehavior& u) { u.health = 100; });
    // AdvancePhase is counted to show that the late report does not move the phase on a second
    // time.
    recorder.Hear(space, {"AdvancePhase", "UnitFinishedAttacking"});
    HearOnce("FinishedCombat2");
    const float start = EnterCombat();
    StepUntil([&] { return nextTarget->currentHealth < 100; }, 20.0f);
    // The next attacker started when the slow one's 8.5 s ran out; its blow falls 1 s later.
    EXPECT_NEAR(clock.spaceTime - start, 9.5f, kSlack);
    // The overtaken attacker has not struck yet; its blow is due at 12 s.
    EXPECT_EQ(slowTarget->currentHealth, 100);
    const float end = FinishCombat(1);
    // 8.5 s of waiting, 1.0 s to the blow and 0.4 s to its resolution.
    EXPECT_NEAR(end - start, 9.9f, kSlack);
    // The slow attacker still strikes, and its report comes after the combat has ended.
    StepUntil([&] { return recorder.Count("UnitFinishedAttacking") == 2; }, 10.0f);
    // The blow at 12 s plus its 0.4 s of resolution. Being overtaken does not cancel the attack,
    // so its damage still counts.
    EXPECT_NEAR(clock.spaceTime - start, 12.4f, kSlack);
    EXPECT_EQ(slowTarget->currentHealth, 90);
    // A few more frames give a wrongly handled report the chance to advance the phase or end
    // another combat before the counts are read.
    Step(3);
    EXPECT_EQ(recorder.Count("AdvancePhase"), 1);
    EXPECT_EQ(recorder.Count("FinishedCombat2"), 0);
    EXPECT_EQ(combat->combatCount, 1);
    (void)slow;
    (void)next;
}

TEST_F(CombatTest, ShockSkipsAttacksWithTheirOwnTimings)
{
    DebugEnemiesAttack = false;
    // Two attacks and one shock: the first is skipped at once, the blow follows 1.2 s late.
    UnitBehavior* twice = Place(0, 0, true, [](UnitBehavior& u) {
        u.attacksPerTurn = 2;
        u.keywords.shock = 1;
    });
    UnitBehavior* target = Place(0, 0, false, [](UnitBehavior& u) { u.health = 100; });
    // Heard on the attacker, since the shock effect plays on the unit that is held up and not on
    // its target.
    recorder.Hear<PlayAnimationEvent>(twice->GetOwner(), "PlayAnimation");
    recorder.Hear(space, {"AttackResolved", "UnitFinishedAttacking"});
    const float start = EnterCombat();
    ASSERT_TRUE(StepUntil([&] { return target->currentHealth < 100; }, 10.0f));
    // The skipped attack takes 1.2 s, and the second then runs its normal attack time in full.
    EXPECT_NEAR(clock.spaceTime - start, twice->attackTime + 1.2f, kSlack);
    // The first resolution belongs to the skipped attack, so a skip is reported like a real one.
    EXPECT_NEAR(FirstAt(recorder, "AttackResolved") - start, 1.2f, kSlack);
    ASSERT_FALSE(recorder.Of("PlayAnimation").empty());
    EXPECT_EQ(recorder.Of("PlayAnimation").front().payload, "animation=VZ Shock VFX 01");
    EXPECT_NEAR(recorder.Of("PlayAnimation").front().spaceTime, start, kSlack);
    EXPECT_EQ(twice->keywords.shock, 0);
    // One blow has landed: 100 - 10 = 90. The first attack dealt nothing.
    EXPECT_EQ(target->currentHealth, 90);
}

TEST_F(CombatTest, TwoShocksOnOneAttackSkipItAndOneShockIsLeft)
{
    DebugEnemiesAttack = false;
    // Two shocks but a single attack: a skipped attack uses up one shock, so the other stays on
    // the unit after the combat.
    UnitBehavior* shocked = Place(0, 0, true, [](UnitBehavior& u) { u.keywords.shock = 2; });
    UnitBehavior* target = Place(0, 0, false);
    recorder.Hear(space, "UnitFinishedAttacking");
    const float start = EnterCombat();
    const float end = FinishCombat();
    EXPECT_NEAR(FirstAt(recorder, "UnitFinishedAttacking") - start, 1.2f, kSlack);
    EXPECT_NEAR(end - start, 1.2f, kSlack);
    EXPECT_EQ(shocked->keywords.shock, 1);
    // The target still has the test unit's full 20.
    EXPECT_EQ(target->currentHealth, 20);
}

TEST_F(CombatTest, PiercingPassesTheOverkillDownTheRowAndDeathsWaitForTheResolution)
{
    DebugEnemiesAttack = false;
    // The default attack of 10 runs down the row: 4 health goes to -6, the 6 left over take 5 to
    // -1, and the last 1 takes 3 to 2.
    UnitBehavior* piercer = Place(0, 0, true, [](UnitBehavior& u) { u.keywords.piercing = true; });
    UnitBehavior* front = Place(0, 0, false, [](UnitBehavior& u) { u.health = 4; });
    UnitBehavior* second = Place(0, 1, false, [](UnitBehavior& u) { u.health = 5; });
    UnitBehavior* third = Place(0, 2, false, [](UnitBehavior& u) { u.health = 3; });
    // Taken before the blow, to ask later whether the objects are still there while their units
    // are already below zero.
    GameObject* frontObject = front->GetOwner();
    GameObject* secondObject = second->GetOwner();
    recorder.Hear(piercer->GetOwner(), "KilledUnit");
    recorder.Hear<UnitAttackEvent>(third->GetOwner(), "AttackedByUnit");
    recorder.Hear(space, {"AttackResolved", "EnemyUnitDied"});
    const float start = EnterCombat();
    ASSERT_TRUE(StepUntil([&] { return front->currentHealth < 4; }, 5.0f));
    const float blow = clock.spaceTime;
    EXPECT_EQ(front->currentHealth, -6);
    EXPECT_EQ(second->currentHealth, -1);
    EXPECT_EQ(third->currentHealth, 2);
    // The kills are reported with the blow itself, before the dead leave the board.
    EXPECT_EQ(recorder.Count("KilledUnit"), 2);
    // Both stay on the board until the attack is resolved.
    EXPECT_FALSE(frontObject->IsDestroyed());
    EXPECT_FALSE(secondObject->IsDestroyed());
    ASSERT_TRUE(StepUntil([&] { return recorder.Count("AttackResolved") > 0; }, 2.0f));
    // Died at the resolution and removed by the space in that frame.
    EXPECT_EQ(recorder.Count("EnemyUnitDied"), 2);
    EXPECT_TRUE(field->GetNodeObject(0, 0, false)->GetChildren().empty());
    EXPECT_TRUE(field->GetNodeObject(0, 1, false)->GetChildren().empty());
    // Only the survivor is left in the row, and it keeps its own column although the nodes before
    // it are empty.
    EXPECT_EQ(field->GetRowUnits(0, false), std::vector<UnitBehavior*>{third});
    EXPECT_NEAR(FirstAt(recorder, "AttackResolved") - blow, 0.4f, kSlack);
    // The third unit was reached by the overkill alone, yet it gets the same notice as a unit
    // attacked directly.
    EXPECT_EQ(recorder.Count("AttackedByUnit"), 1);
    (void)start;
}

namespace
{
class PiercerTest : public CombatTest, public testing::WithParamInterface<bool>
{};
} // namespace

// An enemy attack of 8 on the row's last unit, of health 5: an overkill of 3.
TEST_P(PiercerTest, OnlySuperPiercingCarriesAnEnemysOverkillIntoTheShip)
{
    const bool super = GetParam();
    UnitBehavior* enemy = Place(0, 0, false, [&](UnitBehavior& u) {
        u.attack = 8;
        // Exactly one of the two keywords is set, so each run tests one of them alone.
        u.keywords.piercing = !super;
        u.keywords.superPiercing = super;
    });
    Place(0, 0, true, [](UnitBehavior& u) {
        u.health = 5;
        u.attack = 0;
    });
    EnterCombat();
    FinishCombat();
    // The ship starts at 30. The overkill of 3 leaves 27 with super piercing; plain piercing stops
    // at the end of the row.
    EXPECT_EQ(ship->currentHealth, super ? 27 : 30);
    EXPECT_EQ(enemy->currentHealth, 20);
}

// Names the two runs Super and Plain instead of by index.
INSTANTIATE_TEST_SUITE_P(Piercing, PiercerTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Super" : "Plain"; });

TEST_F(CombatTest, AnEmptyFrontNodeWithAUnitBehindItMeansNoAttackAnEmptyRowMeansTheBoss)
{
    DebugEnemiesAttack = false;
    // Row 0 has an enemy in column 1 and none in front of it. The attacker cannot reach past the
    // gap, and the unit behind also keeps the blow from going to the boss.
    UnitBehavior* blocked = Place(0, 0, true);
    UnitBehavior* behind = Place(0, 1, false);
    UnitBehavior* open = Place(1, 0, true, [](UnitBehavior& u) { u.attack = 7; });
    recorder.Hear(blocked->GetOwner(), "CardAttack");
    EnterCombat();
    FinishCombat();
    EXPECT_EQ(behind->currentHealth, 20);
    EXPECT_EQ(recorder.Count("CardAttack"), 0);
    // Row 1 holds no enemy at all, so the 7 go to the boss: 40 - 7 = 33.
    EXPECT_EQ(boss->currentHealth, 33);
    (void)open;
}

TEST_F(CombatTest, DeathsAreResolvedBeforeTheNextAttackerStarts)
{
    // The fast player unit kills the slow enemy front; the enemy never strikes back.
    UnitBehavior* fast = Place(0, 0, true, [](UnitBehavior& u) {
        // Without this the enemy front would go first, since enemies precede players of equal
        // speed in a row.
        u.keywords.lightspeed = true;
        // More than the 20 health of the default unit, so one blow is enough.
        u.attack = 30;
    });
    UnitBehavior* doomed = Place(0, 0, false);
    GameObject* doomedObject = doomed->GetOwner();
    recorder.Hear(space, {"EnemyUnitDied", "UnitFinishedAttacking"});
    recorder.Hear(doomedObject, "CardAttack");
    EnterCombat();
    ASSERT_TRUE(StepUntil([&] { return recorder.Count("EnemyUnitDied") > 0; }, 5.0f));
    // Resolved in the frame the attack finished, before the next attacker was looked up.
    EXPECT_EQ(recorder.Of("EnemyUnitDied").front().frame, recorder.Of("UnitFinishedAttacking").front().frame);
    // Within that frame the order counts as well: the death is settled first, then the attacker
    // reports, and that report brings on the next one.
    EXPECT_LT(recorder.IndexOf("EnemyUnitDied"), recorder.IndexOf("UnitFinishedAttacking"));
    FinishCombat();
    EXPECT_EQ(fast->currentHealth, 20);
    // The dead enemy was in the attack order when the combat began, so it had to be passed over.
    EXPECT_EQ(recorder.Count("CardAttack"), 0);
    // The node remembers the loss of its unit.
    EXPECT_TRUE(field->enemyNodes[0][0]->GetComponent<UnitNode>()->desolated);
}

// A Striker killed after its first blow, by a Retaliate effect or by the death effect of
// the unit it killed, reports once that it has finished, and the next attacker goes on
// at once instead of after the watchdog's allowance.
class DyingAttackerTest : public CombatTest
{
protected:
    // Plays a two-attacker combat in which the first attacker dies after its first blow. `target`
    // is the archetype whose effect kills it, `attacks` the number of blows it would otherwise
    // have had.
    void Check(const std::string& target, int attacks)
    {
        DebugEnemiesAttack = false;
        recorder.Hear(space, {"UnitFinishedAttacking", "PlayerUnitDied"});
        // The target first, so that its own death is resolved before the attacker's.
        PlaceUnit(target, field->GetNodeObject(0, 0, false));
        Step();
        Place(0, 0, true, [attacks](UnitBehavior& u) {
            u.attacksPerTurn = attacks;
            u.health = 4;
        });
        Place(1, 0, true);
        UnitBehavior* nextTarget = Place(1, 0, false, [](UnitBehavior& u) { u.health = 100; });

        const float start = EnterCombat();
        // The limit lies above the longest allowance of 25.5 s plus the next attack's 1.4 s, so a
        // combat that waited for the watchdog would still end and fail on its time below.
        const float end = FinishCombat(1, 30.0f);
        ASSERT_GT(end, 0.0f) << "the combat never ended";
        // One blow and its resolution each, 1.4 s, and a frame for the death's report.
        EXPECT_NEAR(end - start, 2.8f, 2.0f * kSlack);
        // The second attacker struck normally, 100 - 10, so the death did not cost it its turn.
        EXPECT_EQ(nextTarget->currentHealth, 90);
        EXPECT_EQ(recorder.Count("PlayerUnitDied"), 1);
        // Time for a repeated report from the dead attacker to arrive; the count of 2 is one for
        // each attacker.
        RunFor(3.0f);
        EXPECT_EQ(recorder.Count("UnitFinishedAttacking"), 2);
    }
};

TEST_F(DyingAttackerTest, KilledByRetaliation)
{
    // Two attacks mean an allowance of 17 s, far from the expected 2.8 s.
    Check("ThornUnit", 2);
}

TEST_F(DyingAttackerTest, KilledByTheDeathEffectOfItsTarget)
{
    // Three attacks leave two outstanding at the death, with the longest allowance of 25.5 s.
    Check("VengefulMementoUnit", 3);
}
