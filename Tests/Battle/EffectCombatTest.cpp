// Unit effects in the real timed combat and in the combat preview.
#include "EffectFixture.h"

#include "GrowthBuff.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{

class EffectCombatTest : public EffectTest
{
protected:
    // The player's turn ends and the combat runs to its own end, into the upkeep.
    testing::AssertionResult FightOnce() { return EndTurnAndRunTo(PhaseManager::ResolutionUpkeep); }
};

TEST_F(EffectCombatTest, FighterDamageHitsEveryEnemyWhenItsUnitAttacks)
{
    UnitBehavior* fighter = Place("FighterUnit", 0, 0);
    UnitBehavior* facing = Place("TestUnit", 0, 0, false);
    facing->attack = 0;
    UnitBehavior* back = Place("TestUnit", 1, 2, false);
    UnitBehavior* side = Place("TestUnit", 2, 1, false);
    recorder.Hear(fighter->GetOwner(), "UnitAttacked");
    ASSERT_TRUE(FightOnce());
    EXPECT_EQ(recorder.Count("UnitAttacked"), 1);
    EXPECT_EQ(facing->currentHealth, 20 - 10 - 3);
    EXPECT_EQ(back->currentHealth, 17);
    EXPECT_EQ(side->currentHealth, 17);
    EXPECT_EQ(fighter->currentHealth, 20);
}

TEST_F(EffectCombatTest, RetaliateDamageWithAlwaysTargetsAttackerHitsTheAttacker)
{
    UnitBehavior* thorn = Place("ThornUnit", 1, 0);
    thorn->attack = 0;
    UnitBehavior* attacker = Place("TestUnit", 1, 0, false);
    attacker->attack = 5;
    ASSERT_TRUE(FightOnce());
    EXPECT_EQ(thorn->currentHealth, 15);
    EXPECT_EQ(attacker->currentHealth, 16);
}

// Two units whose deaths hurt the other side kill each other in one attack's
// resolution; each dies once, and the combat goes on to its end.
TEST_F(EffectCombatTest, TwoMementoUnitsKillingEachOtherInCombatEachDieOnce)
{
    UnitBehavior* mine = Place("EnemiesMementoUnit", 2, 0);
    UnitBehavior* theirs = Place("EnemiesMementoUnit", 2, 0, false);
    EventRecorder mineDeaths(clock);
    EventRecorder theirDeaths(clock);
    mineDeaths.Hear(mine->GetOwner(), "CardDeath");
    theirDeaths.Hear(theirs->GetOwner(), "CardDeath");
    ASSERT_TRUE(EndTurnAndRunTo(PhaseManager::CombatDamage));
    // The previews before the combat heard their deaths too.
    mineDeaths.Clear();
    theirDeaths.Clear();
    recorder.Hear(space, {"PlayerUnitDied", "EnemyUnitDied"});
    ASSERT_TRUE(RunToPhase(PhaseManager::ResolutionUpkeep));
    EXPECT_EQ(mineDeaths.Count("CardDeath"), 1);
    EXPECT_EQ(theirDeaths.Count("CardDeath"), 1);
    EXPECT_EQ(recorder.Count("PlayerUnitDied"), 1);
    EXPECT_EQ(recorder.Count("EnemyUnitDied"), 1);
    Step();
    EXPECT_EQ(Object("EnemiesMementoUnit"), nullptr);
}

// A Memento's damage to a unit whose "AttackResolved" handler ran already in the
// combat's last resolution: the unit dies when the combat ends, not a turn later.
TEST_F(EffectCombatTest, AUnitKilledByAMementoAtTheLastResolutionDiesWhenCombatEnds)
{
    // Placed first, so it hears "AttackResolved" before the Memento unit does.
    UnitBehavior* early = Place("TestUnit", 0, 0, false);
    early->attack = 0;
    const std::string earlyId = early->GetId();
    Place("EnemiesMementoUnit", 2, 0);
    Place("TestUnit", 2, 0, false)->attack = 10;
    ASSERT_TRUE(EndTurnAndRunTo(PhaseManager::ResolutionUpkeep));
    Step();
    EXPECT_EQ(HalvernObject::FindById(earlyId), nullptr);
}

// The preview's attacks fire Fighter effects, and its deaths Memento effects; their
// changes show in the predictions and are gone when the preview ends.
TEST_F(EffectCombatTest, FighterAndMementoEffectsShowInThePreviewAndTheBoardStaysAsItWas)
{
    Place("FighterUnit", 0, 0);
    UnitBehavior* facing = Place("TestUnit", 0, 0, false);
    facing->attack = 0;
    UnitBehavior* back = Place("TestUnit", 1, 1, false);
    UnitBehavior* killer = Place("TestUnit", 2, 0);
    UnitBehavior* dying = Place("MementoEffectDamageUnit", 2, 0, false);
    dying->attack = 0;
    dying->currentHealth = 5;
    // A Growth stack the preview must not spend or change.
    StackingUpkeepEffect::FindOrAdd<GrowthBuff>(killer->GetOwner())->AddStacks(2);
    recorder.Hear(dying->GetOwner(), "CardDeath");
    recorder.Hear(space, {"PlayerUnitDied", "EnemyUnitDied"});
    std::vector<std::pair<UnitBehavior*, int>> healths;
    for (UnitBehavior* unit : field->GetPlayerUnits())
        healths.emplace_back(unit, unit->currentHealth);
    for (UnitBehavior* unit : field->GetEnemyUnits())
        healths.emplace_back(unit, unit->currentHealth);

    field->RunSimulation();

    EXPECT_EQ(field->enemyPredicted[1][1], -3);
    EXPECT_EQ(field->playerPredicted[2][0], -3);
    EXPECT_EQ(recorder.Count("CardDeath"), 1);
    EXPECT_EQ(recorder.Count("PlayerUnitDied") + recorder.Count("EnemyUnitDied"), 0);
    for (const auto& [unit, health] : healths)
        EXPECT_EQ(unit->currentHealth, health) << Where(unit);
    EXPECT_FALSE(dying->GetOwner()->IsDestroyed());
    EXPECT_FALSE(dying->died);
    EXPECT_FALSE(field->GetNodeObject(2, 0, false)->GetComponent<UnitNode>()->desolated);
    EXPECT_EQ(killer->GetOwner()->GetComponent<GrowthBuff>()->stacks, 2);
    EXPECT_EQ(back->currentHealth, 20);
    EXPECT_FALSE(SimulationRunning);
}

} // namespace
