// Targeted unit effects in a running battle: the target table, the kinds' rules, the
// 25 leaves on their triggers, and the death and attack cases that once went wrong.
#include "EffectFixture.h"

#include "CardInfo.h"
#include "FighterEffectBuff.h"
#include "FighterEffectDebuff.h"
#include "FighterEffectStats.h"
#include "FighterEffectUtility.h"
#include "GrowthBuff.h"
#include "ManaManager.h"
#include "MementoEffectDamage.h"
#include "RetaliateEffectDamage.h"

#include "Capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{

using Strings = std::vector<std::string>;
using Targets = TargetedUnitEffect::Targets;

// Adds two helpers to the fixture: one turns a list of units into board positions, the other finds
// a unit's targeted effect. Every test here places its own units, so none relies on what another
// left behind.
class UnitEffectTest : public EffectTest
{
protected:
    // Keeps the order of the list, so comparing the result with an expected list checks the order
    // of the units as well as which ones were chosen.
    Strings Places(const std::vector<UnitBehavior*>& units) const
    {
        Strings places;
        for (const UnitBehavior* unit : units)
            places.push_back(Where(unit));
        return places;
    }
    // Looks up the effect through the base type, so it works for whichever leaf the archetype
    // carries. The result is used unchecked, so call it only for units that have such an effect.
    static TargetedUnitEffect* EffectOf(const UnitBehavior* unit)
    {
        return unit->GetOwner()->GetComponent<TargetedUnitEffect>();
    }
};

// Four units on each side; the owner stands on the player's row 0, column 1, or on the
// enemy's row 1, column 0.
TEST_F(UnitEffectTest, TheTwelveTargetsRelativeToTheOwnersSide)
{
    for (const auto& [row, column] : std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {2, 0}})
        Place("TestUnit", row, column, true);
    for (const auto& [row, column] : std::vector<std::pair<int, int>>{{0, 0}, {0, 2}, {2, 1}})
        Place("TestUnit", row, column, false);
    // The two owners are placed last, yet the lists below expect them second on the player's side
    // and third on the enemy's. The targets must therefore come in row and column order, not in
    // order of placement.
    UnitBehavior* playerOwner = Place("TargetUnit", 0, 1, true);
    UnitBehavior* enemyOwner = Place("TargetUnit", 1, 0, false);

    const Strings players{"P0,0", "P0,1", "P1,2", "P2,0"};
    const Strings enemies{"E0,0", "E0,2", "E1,0", "E2,1"};
    struct Case
    {
        Targets target;
        Strings fromPlayer;
        Strings fromEnemy;
    };
    // The enemy owner at E1,0 faces row 1, whose only player unit is P1,2. Both opposing targets
    // are therefore empty, while ENEMY_ROW still finds that unit. The column targets mean column 0
    // here even for the player's owner, which stands in column 1: ALLY_COLUMN gives P0,0 and P2,0
    // and leaves the owner out. FRONT_ALLY may be the owner itself, as it is for E1,0.
    const std::vector<Case> cases = {
        {TargetedUnitEffect::OPPOSING_UNIT_FRONTONLY, {"E0,0"}, {}},
        {TargetedUnitEffect::OPPOSING_UNIT, {"E0,0"}, {}},
        {TargetedUnitEffect::ALL_ENEMIES, enemies, players},
        {TargetedUnitEffect::ENEMY_ROW, {"E0,0", "E0,2"}, {"P1,2"}},
        {TargetedUnitEffect::ENEMY_COLUMN, {"E0,0", "E1,0"}, {"P0,0", "P2,0"}},
        {TargetedUnitEffect::FRONT_ALLY, {"P0,0"}, {"E1,0"}},
        {TargetedUnitEffect::ALL_ALLIES, players, enemies},
        {TargetedUnitEffect::ALLY_ROW, {"P0,0", "P0,1"}, {"E1,0"}},
        {TargetedUnitEffect::ALLY_COLUMN, {"P0,0", "P2,0"}, {"E0,0", "E1,0"}},
        {TargetedUnitEffect::SELF, {"P0,1"}, {"E1,0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(EnumValueName(c.target));
        // The target is read when ChooseTargets runs, so the same two owners serve every case and
        // the board never changes between them.
        EffectOf(playerOwner)->target = c.target;
        EffectOf(enemyOwner)->target = c.target;
        EXPECT_EQ(Places(EffectOf(playerOwner)->ChooseTargets()), c.fromPlayer);
        EXPECT_EQ(Places(EffectOf(enemyOwner)->ChooseTargets()), c.fromEnemy);
    }
    // The random ones draw one unit of the side's list, the owner included on its own.
    for (int draw = 0; draw < 8; ++draw)
        for (const auto& [target, fromPlayer, fromEnemy] :
             std::vector<std::tuple<Targets, Strings, Strings>>{{TargetedUnitEffect::RANDOM_ENEMY, enemies, players},
                                                                {TargetedUnitEffect::RANDOM_ALLY, players, enemies}})
        {
            EffectOf(playerOwner)->target = target;
            EffectOf(enemyOwner)->target = target;
            const Strings a = Places(EffectOf(playerOwner)->ChooseTargets());
            const Strings b = Places(EffectOf(enemyOwner)->ChooseTargets());
            // The size must hold before the first element is read below, so these two checks stop
            // the test instead of letting it go on.
            ASSERT_EQ(a.size(), 1u);
            ASSERT_EQ(b.size(), 1u);
            // Which unit is drawn is left open; the test only requires that it belongs to the
            // right side. Eight rounds give a wrong side or an empty draw several chances to show.
            EXPECT_NE(std::find(fromPlayer.begin(), fromPlayer.end(), a[0]), fromPlayer.end());
            EXPECT_NE(std::find(fromEnemy.begin(), fromEnemy.end(), b[0]), fromEnemy.end());
        }
}

// Covers the two sizes of the enemy list that leave nothing to choose: an empty list gives no
// target, and a list of one gives that unit without using up a seed.
TEST_F(UnitEffectTest, RandomEnemyWithOneOrNoEnemyDrawsNothing)
{
    UnitBehavior* owner = Place("TargetUnit", 0, 0);
    EffectOf(owner)->target = TargetedUnitEffect::RANDOM_ENEMY;
    EXPECT_TRUE(EffectOf(owner)->ChooseTargets().empty());
    Place("TestUnit", 2, 2, false);
    // One unit: no generator is made, so the seeds are untouched.
    UseSeeds(100);
    EXPECT_EQ(Places(EffectOf(owner)->ChooseTargets()), Strings{"E2,2"});
    // Made after the draw, this generator must match one made first after the same reseeding. Had
    // ChooseTargets built a generator of its own, this one would start from a later seed, and over
    // so wide a range the two numbers would hardly agree.
    Random fresh("Random Seed");
    UseSeeds(100);
    Random expected("Random Seed");
    EXPECT_EQ(fresh.Range(0u, 1000000u), expected.Range(0u, 1000000u));
}

TEST_F(UnitEffectTest, AnUnknownTargetNameGivesTheEnumerationsError)
{
    // The capture has to exist before the archetype is loaded, since the message is written during
    // the load. The exception's type is left open, so the log text is what ties the failure to the
    // enumeration.
    LogCapture log;
    EXPECT_ANY_THROW(Archetypes::GetArchetype("MisaimedUnit"));
    EXPECT_NE(log.Text().find("There was a problem reading entry name for the enum: \"enum "
                              "Halvern::TargetedUnitEffect::Targets\"."),
              std::string::npos)
        << log.Text();
}

TEST_F(UnitEffectTest, AnEffectOfACardNotOnTheBoardDoesNothing)
{
    UnitBehavior* enemy = Place("TestUnit", 0, 0, false);
    // In the hand: a unit card, not yet placed.
    auto* card = new GameObject(*Archetypes::GetArchetype("FighterUnit"));
    // The step lets the new object settle in the space before events are sent to it. It is a card
    // there and has no place on the board.
    space->AddObject(card);
    Step();
    EventSystem::Send(card, new NamedEvent("UnitAttacked"));
    EXPECT_EQ(enemy->currentHealth, 20);
    // Placed but standing on no node: nothing but SELF is chosen.
    card->GetComponent<CardInfo>()->cardType = CardInfo::PLACED_UNIT;
    // The same trigger is sent in two states, because two separate conditions are tested: first
    // the card type holds the effect back, and then, with the type changed, the lack of a node
    // leaves it without a target.
    EventSystem::Send(card, new NamedEvent("UnitAttacked"));
    EXPECT_EQ(enemy->currentHealth, 20);
    // SELF needs no node, so this shows that the effect can act in this state and that the health
    // of the enemy above stayed at 20 for want of a target alone.
    EffectOf(card->GetComponent<UnitBehavior>())->target = TargetedUnitEffect::SELF;
    EffectOf(card->GetComponent<UnitBehavior>())->Trigger();
    EXPECT_EQ(card->GetComponent<UnitBehavior>()->currentHealth, 17);
    // Still listed whatever the card's state.
    EventSystem::Send(card, new NamedEvent("UpdateEffects"));
    EXPECT_EQ(EffectNames(card), Strings{"Fighter"});
}

TEST_F(UnitEffectTest, ACopyKeepsTheDataAndStartsUnlinked)
{
    const GameObject* prototype = Archetypes::GetArchetype("ThornUnit");
    const auto* original = prototype->GetComponent<RetaliateEffectDamage>();
    // Clone hands back a bare pointer that the caller owns. The copy is never added to an object,
    // so the smart pointer is what deletes it.
    std::unique_ptr<Component> copy(original->Clone());
    const auto* thorn = dynamic_cast<RetaliateEffectDamage*>(copy.get());
    ASSERT_NE(thorn, nullptr);
    EXPECT_TRUE(thorn->alwaysTargetsAttacker);
    EXPECT_EQ(thorn->target, TargetedUnitEffect::SELF);
    EXPECT_EQ(thorn->damage, 4);
    EXPECT_EQ(thorn->triggerType, TargetedUnitEffect::RETALIATE);
    // The links to the unit and the battlefield belong to one placed unit. A copy starts with both
    // null, and a leaf on a placed unit has its battlefield set, as LeafTest checks.
    EXPECT_EQ(thorn->unit, nullptr);
    EXPECT_EQ(thorn->battlefield, nullptr);
    Strings keys;
    // The copy must list its own serialized fields, and their order is compared too, so adding or
    // moving a field in the effect changes this expectation.
    for (const SerializeField* field : thorn->fields)
        keys.push_back(field->name);
    EXPECT_EQ(keys, (Strings{"alwaysTargetsAttacker", "target", "damage", "vfxTime"}));
}

TEST_F(UnitEffectTest, TheKindsApplyTheirRulesInOrder)
{
    UnitBehavior* unit = Place("TestUnit", 0, 0);
    // The effects in this test are local objects attached to no card. ApplyEffect works on the
    // unit it is given, so the rules can be checked without a trigger or a target.
    FighterEffectBuff buff;
    buff.addStriker = 5;
    buff.ApplyEffect(unit);
    EXPECT_EQ(unit->attacksPerTurn, 3);
    // Adding 5 stopped at 3 attacks. A negative amount then takes nothing away, so the count is
    // still 3 rather than 1.
    buff.addStriker = -2;
    buff.ApplyEffect(unit);
    EXPECT_EQ(unit->attacksPerTurn, 3);
    // The attack bonus is cleared so that the next two calls change growth alone. The second call
    // adds to the component made by the first, which gives one GrowthBuff with 2 + 2 = 4 stacks
    // rather than two with 2 each.
    buff.addStriker = 0;
    buff.addGrowth = 2;
    buff.ApplyEffect(unit);
    buff.ApplyEffect(unit);
    EXPECT_EQ(unit->GetOwner()->GetComponents<GrowthBuff>().size(), 1u);
    EXPECT_EQ(unit->GetOwner()->GetComponent<GrowthBuff>()->stacks, 4);

    FighterEffectStats weaken;
    weaken.attackChange = -10;
    // 4 - 10 would be -6, but attack stops at 0.
    unit->attack = 4;
    weaken.ApplyEffect(unit);
    EXPECT_EQ(unit->attack, 0);
    // A lower maximum first clamps the health, then the healing fills up to it.
    FighterEffectStats shrink;
    shrink.maxHealthChange = -15;
    shrink.healing = 3;
    shrink.shield = -4;
    // The unit starts at 20 of 20 and is wounded to 18. The change lowers the maximum to 20 - 15 =
    // 5 and the current health with it, so the 3 healing finds nothing to fill. The shield, which
    // has nothing to lose, stays at 0 instead of going to -4.
    unit->ChangeHealth(-2);
    shrink.ApplyEffect(unit);
    EXPECT_EQ(unit->health, 5);
    EXPECT_EQ(unit->currentHealth, 5);
    EXPECT_EQ(unit->shield, 0);

    UnitBehavior* doomed = Place("TestUnit", 1, 0);
    doomed->shield = 3;
    recorder.Hear(doomed->GetOwner(), "CardDeath");
    FighterEffectStats empty;
    empty.maxHealthChange = -20;
    // The maximum falls to 20 - 20 = 0, which kills the unit within this call. The shield of 3
    // does not soak up the loss and is gone afterwards, and the death is announced once.
    empty.ApplyEffect(doomed);
    EXPECT_EQ(doomed->shield, 0);
    EXPECT_EQ(doomed->currentHealth, 0);
    EXPECT_EQ(recorder.Count("CardDeath"), 1);
}

TEST_F(UnitEffectTest, TheDebuffsAnimationsWaitOutThePreview)
{
    UnitBehavior* unit = Place("TestUnit", 0, 0);
    recorder.Hear<PlayAnimationEvent>(unit->GetOwner(), "PlayAnimation");
    FighterEffectDebuff debuff;
    debuff.addGravity = 2;
    debuff.addShock = 1;
    // The flag is set directly and must be cleared again before the second call, which is expected
    // to show its animations.
    SimulationRunning = true;
    debuff.ApplyEffect(unit);
    SimulationRunning = false;
    EXPECT_EQ(recorder.Count("PlayAnimation"), 0);
    // The preview holds back only the animations. The keywords do change, so the second call below
    // starts from a unit that already has 2 gravity and 1 shock.
    EXPECT_EQ(unit->keywords.gravity, 2);
    EXPECT_EQ(unit->keywords.shock, 1);
    debuff.ApplyEffect(unit);
    Strings shown;
    // Nothing was recorded during the preview, so all that is taken here comes from the second
    // call. The order of the animations is part of the expectation.
    for (const RecordedEvent& record : recorder.Take())
        shown.push_back(record.payload);
    EXPECT_EQ(shown, (Strings{"animation=VZ Gravity VFX Static 04", "animation=VZ Gravity VFX 01 Static",
                              "animation=VZ Shock VFX 01", "animation=VZ TestShock", "animation=VZ TestShock",
                              "animation=VZ Shock VFX 01"}));
}

TEST_F(UnitEffectTest, TheBuffAndDebuffRecordsFollowTheirKeys)
{
    GameObject* card = Place("PlainUnit", 0, 0)->GetOwner();
    auto* container = card->GetComponent<EffectDataContainer>();
    // Reads the container's records anew at each call, so it shows a change to an effect only
    // after Refresh has rebuilt them.
    const auto lines = [container]() {
        Strings found;
        for (const EffectData& record : container->records)
            found.push_back(record.effectName + ": " + record.description);
        return found;
    };
    auto* debuff = new FighterEffectDebuff();
    card->AddComponent(debuff);
    // A Retaliate trigger has no line of its own, so the lists below hold the keywords alone.
    debuff->triggerType = TargetedUnitEffect::RETALIATE;
    debuff->addShock = 1;
    container->Refresh();
    EXPECT_EQ(lines(), Strings{"Shock 1: Causes a unit to skip its next 1 attack"});
    // Shock is set before acid here, but the expected list puts acid first: the order of the lines
    // is fixed and does not follow the order of assignment. The wording follows the amount, with
    // "1 attack" above and "2 attacks" here.
    debuff->addShock = 2;
    debuff->addAcid = 3;
    debuff->addGravity = 1;
    container->Refresh();
    EXPECT_EQ(lines(), (Strings{"Acid 3: After combat, the unit takes 3 damage and reduces its Acid by 1",
                                "Shock 2: Causes a unit to skip its next 2 attacks",
                                "Gravity 1: Causes a unit to lose 1 attack until the end of combat this turn"}));
    // Taken off so that its lines do not mix with those of the buff.
    card->RemoveComponent(debuff);

    auto* buff = new FighterEffectBuff();
    card->AddComponent(buff);
    // Unlike Retaliate, this trigger is explained in a line of its own, which comes before the
    // keywords.
    buff->triggerType = TargetedUnitEffect::UNDEFEATED;
    buff->addGrowth = -1;
    // A negative growth creates no GrowthBuff on a unit that has none.
    buff->ApplyEffect(card->GetComponent<UnitBehavior>());
    EXPECT_EQ(card->GetComponent<GrowthBuff>(), nullptr);
    buff->piercing = true;
    container->Refresh();
    EXPECT_EQ(lines(),
              (Strings{"Undefeated: An effect that triggers when this unit survives the combat phase",
                       "Growth -1: After combat, gives a unit -1 attack permanently and reduces its Growth by 2",
                       "Piercing: If a unit attacks and defeats another unit, leftover damage is dealt to the "
                       "unit behind the one that was defeated"}));
}

TEST_F(UnitEffectTest, UtilityDiscardsOnlyWhatTheHandHoldsAndSitsOutThePreview)
{
    UnitBehavior* unit = Place("TestUnit", 0, 0);
    PlayerHand* hand = Hand();
    ASSERT_GT(hand->GetCardCount(), 0u);
    // Leaves one card, so that the discard of 2 below asks for more than the hand holds.
    while (hand->GetCardCount() > 1)
        hand->RemoveFirstCard();
    const int mana = Mana()->mana;
    auto* utility = new FighterEffectUtility();
    utility->manaChange = -1;
    utility->cardDiscard = 2;
    unit->GetOwner()->AddComponent(utility);
    Send("StartSimulation");
    // The utility effect acts on the hand and the mana, not on a unit, so null is a valid argument
    // here. Between the two simulation events the call must change neither.
    utility->ApplyEffect(nullptr);
    Send("EndSimulation");
    EXPECT_EQ(hand->GetCardCount(), 1u);
    EXPECT_EQ(Mana()->mana, mana);
    const std::size_t discarded = Discard()->cards.size();
    utility->ApplyEffect(nullptr);
    EXPECT_EQ(hand->GetCardCount(), 0u);
    // Two discards were asked for and one card was held, so the pile grows by one. The check stops
    // the test before the front card is read from a pile of the wrong size.
    ASSERT_EQ(Discard()->cards.size(), discarded + 1);
    EXPECT_EQ(Discard()->cards.front(), "Ranger");
    EXPECT_EQ(Mana()->mana, mana - 1);
}

// Every leaf, read from its unit's archetype, on its trigger: the unit stands at the
// player's row 0, column 0, facing an enemy unit that takes the change.
class LeafTest : public UnitEffectTest, public testing::WithParamInterface<std::string>
{
protected:
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // prefix test: "Retaliate" fits "RetaliateEffectBuff" but would not fit a name that merely
    // contains it.
    bool Is(const char* trigger) const { return GetParam().rfind(trigger, 0) == 0; }
    // Fires the leaf unit's trigger the way the battle does. The upkeep comes after a
    // real combat, so Undefeated is measured from the upkeep's start.
    void FireTrigger(UnitBehavior* unit, UnitBehavior* enemy)
    {
        if (Is("Fighter"))
            EventSystem::Send(unit->GetOwner(), new NamedEvent("UnitAttacked"));
        else if (Is("Memento"))
            unit->ChangeHealth(-100);
        else if (Is("Reaction"))
        {
            auto* spark = new GameObject(*Archetypes::GetArchetype("Spark"));
            space->AddObject(spark);
            // The card goes to the node of the unit itself, so it is played in the unit's row,
            // which is what a Reaction listens for.
            cards->PlayCard(spark, Node(0, 0)->GetComponent<UnitNode>());
        }
        else if (Is("Retaliate"))
            EventSystem::Send(unit->GetOwner(), new UnitAttackEvent("AttackedByUnit", enemy));
        else
        {
            // A failed assertion leaves only this helper. The calling test goes on and then fails
            // on the missing change as well.
            ASSERT_TRUE(RunToPhase(PhaseManager::ResolutionMovement));
        }
    }
};

TEST_P(LeafTest, LoadsFromItsArchetypeAndFiresOnItsTrigger)
{
    const std::string leaf = GetParam();
    UnitBehavior* enemy = Place("TestUnit", 0, 0, false);
    // The parameter doubles as the archetype's name: the leaf "FighterEffectBuff" is read from
    // "FighterEffectBuffUnit". A new leaf needs an archetype named this way.
    UnitBehavior* unit = Place(leaf + "Unit", 0, 0, true);
    auto* effect = unit->GetOwner()->GetComponent<TargetedUnitEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetName(), leaf);
    EXPECT_FLOAT_EQ(effect->vfxTime, 0.25f);
    EXPECT_EQ(effect->battlefield, field);
    // The kind is what follows "Effect", a word of six letters. In "FighterEffectDamage" it is
    // found at position 7, so the rest from position 13 is "Damage".
    const std::string kind = leaf.substr(leaf.find("Effect") + 6);
    const char* trigger = Is("Fighter")     ? "UnitAttacked"
                          : Is("Memento")   ? "CardDeath"
                          : Is("Reaction")  ? "ActionCardPlayedInRow"
                          : Is("Retaliate") ? "AttackedByUnit"
                                            : "EnterResolutionUpkeepPhase";
    // The first three events are common to all leaves and the last is the leaf's own trigger.
    // Order counts in the comparison.
    EXPECT_EQ(effect->listenedEvents, (Strings{"StartSimulation", "EndSimulation", "QueryEffectsData", trigger}));
    EXPECT_EQ(effect->target,
              kind == "Utility" ? TargetedUnitEffect::SELF : TargetedUnitEffect::OPPOSING_UNIT_FRONTONLY);
    // The combat runs to its own end, so no attack is left half done.
    if (Is("Undefeated"))
    {
        ASSERT_TRUE(EndTurnAndRunTo(PhaseManager::ResolutionUpkeep));
    }
    // Read only after the combat that an Undefeated leaf has to survive, so that damage dealt in
    // the fight is not taken for the effect's.
    const int health = enemy->currentHealth;
    const int shield = enemy->shield;
    // Listening starts just before the trigger, so earlier mana changes are not counted and the
    // utility leaves can demand exactly one.
    recorder.Hear<ManaChangedEvent>(space, "ManaChanged");

    FireTrigger(unit, enemy);

    if (kind == "Buff")
        EXPECT_EQ(enemy->keywords.unbreakable, 1);
    else if (kind == "Damage")
        EXPECT_EQ(enemy->currentHealth, health - 3);
    else if (kind == "Debuff")
        EXPECT_EQ(enemy->keywords.shock, 2);
    else if (kind == "Stats")
        EXPECT_EQ(enemy->shield, shield + 2);
    else
    {
        const std::vector<RecordedEvent> changes = recorder.Of("ManaChanged");
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].payload, "delta=1");
    }
}

// Builds five triggers times five kinds, 25 names. They also serve as the names of the generated
// tests, so each must be unique and hold only characters that GoogleTest accepts there.
std::vector<std::string> AllLeaves()
{
    std::vector<std::string> leaves;
    for (const char* trigger : {"Fighter", "Memento", "Reaction", "Retaliate", "Undefeated"})
        for (const char* kind : {"Buff", "Damage", "Debuff", "Stats", "Utility"})
            leaves.push_back(std::string(trigger) + "Effect" + kind);
    return leaves;
}

INSTANTIATE_TEST_SUITE_P(EveryLeaf, LeafTest, testing::ValuesIn(AllLeaves()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// A death effect that hurts its own side, or two that hurt each other, ends, and each
// unit dies once.
TEST_F(UnitEffectTest, DeathEffectsOnTheirOwnSideEndWithOneDeathEach)
{
    struct Case
    {
        std::string archetype;
        std::vector<std::tuple<int, int, bool>> places;
    };
    const std::vector<Case> cases = {
        {"SelfMementoUnit", {{0, 0, true}}},
        {"AlliesMementoUnit", {{0, 0, true}, {1, 1, true}, {2, 2, true}}},
        {"RowMementoUnit", {{1, 0, true}, {1, 1, true}, {1, 2, true}}},
        {"EnemiesMementoUnit", {{2, 0, true}, {2, 0, false}}},
    };
    // These two events are heard on the space for the whole test, which is why the recorder is
    // cleared after each case.
    recorder.Hear(space, {"PlayerUnitDied", "EnemyUnitDied"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.archetype);
        std::vector<UnitBehavior*> units;
        // Each unit gets its own recorder, so a count of 1 speaks for that unit and one unit's
        // second death cannot hide another's missing one.
        std::vector<std::unique_ptr<EventRecorder>> deaths;
        for (const auto& [row, column, player] : c.places)
        {
            units.push_back(Place(c.archetype, row, column, player));
            deaths.push_back(std::make_unique<EventRecorder>(clock));
            deaths.back()->Hear(units.back()->GetOwner(), "CardDeath");
        }
        // Exactly enough to bring the first unit to 0 and start the chain. The checks follow
        // without a step, so the whole chain must have ended by the time this call returns.
        units.front()->ChangeHealth(-5);
        for (const auto& heard : deaths)
            EXPECT_EQ(heard->Count("CardDeath"), 1);
        // The dead take no more damage: the first stays at 0, each other one took one blow.
        EXPECT_EQ(units.front()->currentHealth, 0);
        // One blow of 50 takes a unit from 5 to -45. A second blow would leave -95, so this also
        // shows that no dead unit was hit again.
        for (std::size_t i = 1; i < units.size(); ++i)
            EXPECT_EQ(units[i]->currentHealth, -45) << Where(units[i]);
        EXPECT_EQ(recorder.Count("PlayerUnitDied") + recorder.Count("EnemyUnitDied"),
                  static_cast<int>(c.places.size()));
        recorder.Clear();
        // Lets the dead leave the board before the next case, which may use the same nodes again.
        Step();
    }
}

TEST_F(UnitEffectTest, RetaliateHitsALiveAttackerAnywhereAndIgnoresAStaleOne)
{
    UnitBehavior* thorn = Place("ThornUnit", 0, 0);
    UnitBehavior* attacker = Place("TestUnit", 2, 2, false);
    // The thorn's own target is SELF, but it always targets the attacker. The attacker loses 4 of
    // 20 although it stands in another row, and the thorn keeps its 20.
    EventSystem::Send(thorn->GetOwner(), new UnitAttackEvent("AttackedByUnit", attacker));
    EXPECT_EQ(attacker->currentHealth, 16);
    EXPECT_EQ(thorn->currentHealth, 20);
    // The event is on its way while the attacker is deleted.
    EventSystem::SendDelayed(thorn->GetOwner(), new UnitAttackEvent("AttackedByUnit", attacker), 0.2f);
    attacker->GetOwner()->Destroy();
    Step();
    // The attacker must be gone before the delayed event arrives, or the run below would test a
    // live one.
    ASSERT_EQ(Object("TestUnit"), nullptr);
    RunFor(0.4f);
    // With the attacker deleted, the effect must not fall back on its SELF target, which would
    // cost the thorn 4 health.
    EXPECT_EQ(thorn->currentHealth, 20);
    // Without an attacker nothing is applied.
    EventSystem::Send(thorn->GetOwner(), new UnitAttackEvent("AttackedByUnit", nullptr));
    EXPECT_EQ(thorn->currentHealth, 20);
    // A Retaliate card lists no trigger of its own.
    EXPECT_TRUE(EffectNames(thorn->GetOwner()).empty());
}

TEST_F(UnitEffectTest, ReactionBuffsItsRowAfterAnActionCardThere)
{
    UnitBehavior* reacting = Place("ReactionGrowthUnit", 1, 1);
    UnitBehavior* front = Place("PlainUnit", 1, 0);
    UnitBehavior* otherRow = Place("TestUnit", 2, 0);
    auto* spark = new GameObject(*Archetypes::GetArchetype("Spark"));
    space->AddObject(spark);
    Step();
    // Played on the front unit's node rather than the reacting unit's: sharing row 1 is enough.
    // Both units there get 2 stacks, the reacting one included, and the unit in row 2 gets none.
    cards->PlayCard(spark, Node(1, 0)->GetComponent<UnitNode>());
    ASSERT_NE(front->GetOwner()->GetComponent<GrowthBuff>(), nullptr);
    EXPECT_EQ(front->GetOwner()->GetComponent<GrowthBuff>()->stacks, 2);
    EXPECT_EQ(reacting->GetOwner()->GetComponent<GrowthBuff>()->stacks, 2);
    EXPECT_EQ(otherRow->GetOwner()->GetComponent<GrowthBuff>(), nullptr);
    // The card play refreshed the lists.
    const Strings names = EffectNames(front->GetOwner());
    EXPECT_NE(std::find(names.begin(), names.end(), "Growth 2"), names.end());
}

TEST_F(UnitEffectTest, MementoUtilityDrawsACard)
{
    UnitBehavior* unit = Place("DrawingMementoUnit", 0, 0);
    const std::size_t held = Hand()->GetCardCount();
    // Enough to kill the unit. The draw happens within this call, so the hand can be counted
    // without a step.
    unit->ChangeHealth(-100);
    EXPECT_EQ(Hand()->GetCardCount(), held + 1);
}

TEST_F(UnitEffectTest, UndefeatedStatsActAtEachUpkeep)
{
    UnitBehavior* unit = Place("SteadyUnit", 0, 0);
    // Movement comes after the upkeep, so each run to it passes one upkeep. Each of them adds 1
    // attack and 2 shield, and the gains last into the next turn: 11 and 2, then 12 and 4.
    ASSERT_TRUE(PlayToNext(PhaseManager::ResolutionMovement));
    EXPECT_EQ(unit->attack, 11);
    EXPECT_EQ(unit->shield, 2);
    ASSERT_TRUE(PlayToNext(PhaseManager::ResolutionMovement));
    EXPECT_EQ(unit->attack, 12);
    EXPECT_EQ(unit->shield, 4);
}

// A unit that has died acts no more, though its effects may still hear their triggers
// in the same step: a row-mate's Reaction kills it before its own Reaction is heard, or
// its Acid kills it at the upkeep that also reaches its Undefeated effect; nor does its
// Retaliate strike back. Its Memento, whose trigger is the death itself, still acts
// (MementoUtilityDrawsACard).
TEST_F(UnitEffectTest, TheEffectsOfADeadUnitDoNothing)
{
    UnitBehavior* enemy = Place("PlainUnit", 1, 1, false);
    UnitBehavior* killer = Place("RowKillerReactionUnit", 1, 0);
    UnitBehavior* frail = Place("FrailReactionUnit", 1, 1);
    auto* spark = new GameObject(*Archetypes::GetArchetype("Spark"));
    space->AddObject(spark);
    Step();
    cards->PlayCard(spark, Node(1, 0)->GetComponent<UnitNode>());
    EXPECT_EQ(killer->currentHealth, 50);
    // Read before the game steps on. The object of a dead unit is removed later, as the Acid
    // unit's is below, and this pointer is not to be used after that.
    EXPECT_TRUE(frail->died);
    EXPECT_EQ(enemy->currentHealth, 20) << "the dead row-mate reacted";

    // Nothing stands across, so nothing fights in row 0 before the upkeep.
    UnitBehavior* across = Place("PlainUnit", 0, 1, false);
    Place("AcidUndefeatedUnit", 0, 0);
    ASSERT_TRUE(PlayToNext(PhaseManager::ResolutionMovement));
    EXPECT_EQ(Object("AcidUndefeatedUnit"), nullptr) << "its Acid killed it";
    EXPECT_EQ(across->currentHealth, 20) << "the unit its Acid killed was undefeated";

    // A Retaliate that hits its attacker whoever it is, heard after its unit died.
    UnitBehavior* thorn = Place("ThornUnit", 2, 0);
    UnitBehavior* attacker = Place("TestUnit", 2, 2, false);
    thorn->ChangeHealth(-100);
    // No step has run since the death, so the object still exists and can hear the event. The
    // check makes sure that it is a dead unit that is asked to retaliate.
    ASSERT_TRUE(thorn->died);
    EventSystem::Send(thorn->GetOwner(), new UnitAttackEvent("AttackedByUnit", attacker));
    EXPECT_EQ(attacker->currentHealth, 20) << "the dead unit retaliated";
}

} // namespace
