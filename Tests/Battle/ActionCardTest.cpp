// Action cards: buffs and debuffs, stats, execute, temporary bonuses and utility,
// played by sending their CardPlayedEvent with a node and through the card manager.
#include "BattleFixture.h"

#include "AcidDebuff.h"
#include "ActionCardBuffs.h"
#include "ActionCardDebuffs.h"
#include "ActionCardExecute.h"
#include "ActionCardStats.h"
#include "ActionCardTemporary.h"
#include "ActionCardUtility.h"
#include "Archetypes.h"
#include "Battlefield.h"
#include "CardInfo.h"
#include "CardManager.h"
#include "ComponentFactory.h"
#include "EffectDataContainer.h"
#include "GrowthBuff.h"
#include "NonTargetedAction.h"
#include "RegisterGameComponents.h"
#include "StarlightBuff.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace Halvern::Testing
{
namespace
{

using Strings = std::vector<std::string>;

// Plays action cards on live units and compares the whole unit as one string, so a test also
// catches changes it did not expect. Cards are played by two routes: Play sends the event straight
// to a loose card, while HandOf and Drag put a card in the hand and play it with mouse events.
// SetUp brings the battle to the player's action phase first. Expected strings that start from 3
// attack and 6/6 health describe a Recruit, the unit Stand places by default.
class ActionCards : public BattleTest
{
protected:
    std::string BattleState() const override { return "CardPlay"; }

    void SetUp() override
    {
        BattleTest::SetUp();
        manager = Find<CardManager>("CardManager");
        field = Find<Battlefield>("Battlefield");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use both
        // pointers without checking them again.
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(field, nullptr);
        StartBattle();
        ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));
    }

    GameObject* Node(int row, int column, bool player = true) const
    {
        return field->GetNodeObject(row, column, player);
    }
    UnitNode* NodeOf(int row, int column, bool player = true) const
    {
        return Node(row, column, player)->GetComponent<UnitNode>();
    }
    // A started unit on a node.
    UnitBehavior* Stand(int row, int column, bool player = true, const char* archetype = "Recruit")
    {
        GameObject* unit = PlaceUnit(archetype, Node(row, column, player));
        Step();
        return unit->GetComponent<UnitBehavior>();
    }
    // A started card object of the archetype, in the space but not in the hand.
    GameObject* MakeCard(const char* archetype)
    {
        // A copy, because the tests write to the fields of the card's components. Changing the
        // archetype itself would carry over into later cards made from it.
        auto* card = new GameObject(*Archetypes::GetArchetype(archetype));
        space->AddObject(card);
        Step();
        return card;
    }
    // The archetype must hold a T: GetComponent gives null for a component that is not there, and
    // the callers use the result unchecked.
    template <typename T>
    T* Make(const char* archetype)
    {
        return MakeCard(archetype)->GetComponent<T>();
    }
    // The event goes to the card object that owns the component. The hand and the discard pile
    // take no part, so the same card can be played again and again with changed fields. A null
    // node means no target.
    void Play(Component* action, UnitNode* node) { Send(action->GetOwner(), new CardPlayedEvent("CardPlayed", node)); }
    // What the card answers to the effect query, one record as name|description|icon.
    Strings Answers(Component* action)
    {
        GameObject* card = action->GetOwner();
        // Drops whatever was recorded before, so the answers belong to this query alone. A test
        // that still needs earlier events has to read them before it calls Answers.
        recorder.Clear();
        // The insert succeeds only the first time a card is seen. Listening twice to the same card
        // would record each of its answers twice.
        if (heardCards.insert(card).second)
            recorder.Hear<EffectQueryEvent>(card, "ReturnEffectData");
        Send(card, new NamedEvent("QueryEffectsData"));
        Strings answers;
        for (const RecordedEvent& event : recorder.Take())
            answers.push_back(event.payload);
        return answers;
    }
    static std::string Record(const std::string& name, const std::string& description, const std::string& icon = "")
    {
        // Must match the recorder's payload text letter for letter, including the empty iconPath
        // of a record without an icon.
        return "effectName=" + name + " description=" + description + " iconPath=" + icon;
    }

    // The hand holds only these cards, every one started.
    void HandOf(std::initializer_list<const char*> cards)
    {
        // Emptied by count rather than through the discard pile, so the pile's size stays as the
        // test left it. The new cards keep the order of the list, which is what lets HandCard(0)
        // mean the first name.
        while (Hand()->GetCardCount() > 0)
            Hand()->RemoveFirstCard();
        for (const char* card : cards)
            Hand()->AddCard(card);
        Step();
    }
    // The index counts the hand object's children. If the card is not there, at() throws instead
    // of reading past the end.
    GameObject* HandCard(std::size_t index) const { return Hand()->handObject->GetChildren().at(index); }
    // Picks the card up with the mouse, moves over the node (or no node) and lets go.
    void Drag(GameObject* card, GameObject* node)
    {
        // The press goes to the card but the release goes to the space. The node's MouseEnter has
        // to come between them, since that is what makes the node the target at the moment of
        // release.
        Send(card, new MouseButtonEvent("MouseButtonPressed", {0.0f, 0.0f}, 0));
        if (node != nullptr)
            Send(node, new MouseCursorEvent("MouseEnter", {0.0f, 0.0f}));
        Send(space, new MouseButtonEvent("MouseButtonReleased", {0.0f, 0.0f}, 0));
        // Leaves the node again, so that a later drag with no node does not start with this one
        // still under the mouse.
        if (node != nullptr)
            Send(node, new MouseCursorEvent("MouseExit", {0.0f, 0.0f}));
    }

    CardManager* manager = nullptr;
    Battlefield* field = nullptr;
    std::set<GameObject*> heardCards;
};

// Everything a card can change on a unit, in words.
std::string Describe(const UnitBehavior& unit)
{
    // The letters stand before the permanent keywords and the four numbers after "temp" are the
    // loans, in the order attack, striker, Lightspeed, Piercing. Flags print as 0 or 1, while
    // Unbreakable, Gravity and Shock print their amounts. A missing buff or debuff prints "-",
    // which keeps it apart from one with 0 stacks.
    const UnitBehavior::Keywords& k = unit.keywords;
    const UnitBehavior::TempKeywords& t = unit.tempKeywords;
    const GrowthBuff* growth = unit.GetOwner()->GetComponent<GrowthBuff>();
    const StarlightBuff* starlight = unit.GetOwner()->GetComponent<StarlightBuff>();
    const AcidDebuff* acid = unit.GetOwner()->GetComponent<AcidDebuff>();
    return std::to_string(unit.attack) + " " + std::to_string(unit.currentHealth) + "/" + std::to_string(unit.health) +
           " shield " + std::to_string(unit.shield) + " x" + std::to_string(unit.attacksPerTurn) + " ls" +
           std::to_string(k.lightspeed) + " p" + std::to_string(k.piercing) + " r" + std::to_string(k.ranged) + " c" +
           std::to_string(k.conservation) + " u" + std::to_string(k.unbreakable) + " g" + std::to_string(k.gravity) +
           " s" + std::to_string(k.shock) + " temp " + std::to_string(t.tempAttack) + "," +
           std::to_string(t.tempStriker) + "," + std::to_string(t.tempLightspeed) + "," +
           std::to_string(t.tempPiercing) + " growth " + (growth ? std::to_string(growth->stacks) : "-") +
           " starlight " + (starlight ? std::to_string(starlight->stacks) : "-") + " acid " +
           (acid ? std::to_string(acid->stacks) : "-");
}

TEST_F(ActionCards, BuffsAddStacksToTheUnitsOwnEffectsAndCapStrikerAtThree)
{
    UnitBehavior* unit = Stand(1, 0);
    auto* buffs = Make<ActionCardBuffs>("BuffCard");

    // The Recruit attacks once per turn, so 1 + 5 would be 6 without the cap of 3.
    buffs->addStriker = 5;
    Play(buffs, NodeOf(1, 0));
    EXPECT_EQ(unit->attacksPerTurn, 3);
    unit->attacksPerTurn = 2;
    // A negative amount is ignored: the 2 set by hand stays 2, neither lowered to 1 nor changed by
    // the cap.
    buffs->addStriker = -1;
    Play(buffs, NodeOf(1, 0));
    EXPECT_EQ(unit->attacksPerTurn, 2);

    // Starlight alone: exactly its stacks, and no Growth at all.
    buffs->addStriker = 0;
    buffs->addStarlight = 2;
    Play(buffs, NodeOf(1, 0));
    ASSERT_NE(unit->GetOwner()->GetComponent<StarlightBuff>(), nullptr);
    EXPECT_EQ(unit->GetOwner()->GetComponent<StarlightBuff>()->stacks, 2);
    EXPECT_EQ(unit->GetOwner()->GetComponent<GrowthBuff>(), nullptr);

    // Growth on a unit that has it already raises the one it has.
    buffs->addStarlight = 0;
    buffs->addGrowth = 3;
    Play(buffs, NodeOf(1, 0));
    GrowthBuff* growth = unit->GetOwner()->GetComponent<GrowthBuff>();
    ASSERT_NE(growth, nullptr);
    Play(buffs, NodeOf(1, 0));
    EXPECT_EQ(unit->GetOwner()->GetComponents<GrowthBuff>().size(), 1u);
    // Two plays of 3 add up to 6 on the same component. The pointer taken after the first play is
    // still the unit's only Growth.
    EXPECT_EQ(growth->stacks, 6);
    buffs->addGrowth = -1;
    Play(buffs, NodeOf(1, 0));
    EXPECT_EQ(growth->stacks, 6);

    // The keywords; Lightspeed's animation plays again on a unit that has it.
    buffs->addGrowth = 0;
    buffs->addUnbreakable = 2;
    // Both plays below use these settings. Unbreakable adds up, 2 + 2 = 4, while the flags simply
    // stay on. Growth 6, Starlight 2 and x2 are left over from the steps above, as their amounts
    // on the card are now 0.
    buffs->lightspeed = buffs->piercing = buffs->ranged = buffs->conservation = true;
    recorder.Hear<PlayAnimationEvent>(unit->GetOwner(), "PlayAnimation");
    Play(buffs, NodeOf(1, 0));
    Play(buffs, NodeOf(1, 0));
    EXPECT_EQ(Describe(*unit), "3 6/6 shield 0 x2 ls1 p1 r1 c1 u4 g0 s0 temp 0,0,0,0 growth 6 starlight 2 acid -");
    int lightspeedShows = 0;
    // The listener hears every PlayAnimation sent to the unit, so only payloads with this
    // animation's name are counted, 1 for each match.
    for (const RecordedEvent& event : recorder.events)
        lightspeedShows += event.payload == "animation=VZ Lightspeed VFX 02 Left";
    EXPECT_EQ(lightspeedShows, 2);
}

TEST_F(ActionCards, DebuffsAddAcidGravityAndShockAndAReprogramComesLast)
{
    UnitBehavior* unit = Stand(1, 0);
    auto* debuffs = Make<ActionCardDebuffs>("DebuffCard");
    debuffs->addAcid = 2;
    debuffs->addGravity = 1;
    debuffs->addShock = 2;
    // Gives the unit something to lose: without it, ls0 in the string below would prove nothing.
    unit->keywords.SetLightspeed(true);
    debuffs->removeLightspeed = true;
    recorder.Hear<StopAnimationEvent>(unit->GetOwner(), "StopAnimation");
    Play(debuffs, NodeOf(1, 0));
    Play(debuffs, NodeOf(1, 0));
    // Each amount is added twice: Acid 2 + 2 = 4, Gravity 1 + 1 = 2, Shock 2 + 2 = 4.
    EXPECT_EQ(Describe(*unit), "3 6/6 shield 0 x1 ls0 p0 r0 c0 u0 g2 s4 temp 0,0,0,0 growth - starlight - acid 4");
    int lightspeedStops = 0;
    for (const RecordedEvent& event : recorder.events)
        lightspeedStops += event.payload == "animation=VZ Lightspeed VFX 02 Left";
    // The second play stops the animation again, although the unit had already lost Lightspeed by
    // then.
    EXPECT_EQ(lightspeedStops, 2);
    debuffs->addAcid = debuffs->addGravity = debuffs->addShock = 0;
    // Written after the line that zeroes all three amounts, so only the negative Acid is tried.
    // Like a negative Growth it is ignored, and the 4 stacks stay.
    debuffs->addAcid = -3;
    Play(debuffs, NodeOf(1, 0));
    EXPECT_EQ(unit->GetOwner()->GetComponent<AcidDebuff>()->stacks, 4);

    // Acid and reprogram on a stripped-down unit: the reprogram takes the new Acid too.
    UnitBehavior* other = Stand(2, 0);
    other->keywords.AddUnbreakable(2);
    other->keywords.piercing = other->keywords.ranged = true;
    other->attacksPerTurn = 3;
    other->tempKeywords.tempAttack = 2;
    auto* rewrite = Make<ActionCardDebuffs>("Rewrite");
    Play(rewrite, NodeOf(2, 0));
    // Everything set by hand above is gone: Unbreakable, Piercing, Ranged, the three attacks and
    // the temporary attack. The base attack of 3 and the health of 6/6 are not effects and stay.
    EXPECT_EQ(Describe(*other), "3 6/6 shield 0 x1 ls0 p0 r0 c0 u0 g0 s0 temp 0,0,0,0 growth - starlight - acid -");
}

TEST_F(ActionCards, ANullTargetAnEmptyNodeOrANamedCardPlayedChangesNothing)
{
    UnitBehavior* unit = Stand(1, 0);
    const std::string before = Describe(*unit);
    auto* buffs = Make<ActionCardBuffs>("Empower");
    auto* debuffs = Make<ActionCardDebuffs>("Corrode");
    auto* stats = Make<ActionCardStats>("Hone");
    auto* execute = Make<ActionCardExecute>("Finish");
    auto* temporary = Make<ActionCardTemporary>("Surge");
    // The list's type is spelled out because the five pointers have different types, from which
    // the loop could not deduce one.
    for (Component* action : std::initializer_list<Component*>{buffs, debuffs, stats, execute, temporary})
    {
        Play(action, nullptr);
        Play(action, NodeOf(0, 0));
        // The same row and column on the enemy's side, which is empty. If a card mixed up the
        // sides, it would hit the unit standing at the player's 1,0.
        Play(action, NodeOf(1, 0, false));
        // The card manager's own "CardPlayed" to the card is another class of event.
        Send(action->GetOwner(), new NamedEvent("CardPlayed"));
        EXPECT_EQ(Describe(*unit), before) << action->GetName();
    }
}

TEST_F(ActionCards, StatsSetAndChangeAttackAndHealthInOrder)
{
    struct Case
    {
        // The first four numbers are the unit's state before the play, the next four the card's
        // fields, the last three the result. A hardset of -1 means that the card sets nothing,
        // since 0 is a real value to set.
        int attack, tempAttack, current, health;
        int hardsetAttack, hardsetHealth, changeAttack, changeMaxHealth;
        int expectAttack, expectCurrent, expectHealth;
    } cases[] = {
        {2, 3, 6, 6, 5, -1, 0, 0, 2, 6, 6},  // the card shows 5: 2 + 3
        {2, 7, 6, 6, 5, -1, 0, 0, 0, 6, 6},  // not below 0
        {3, 0, 2, 4, -1, 6, 0, 0, 3, 6, 6},  // hardset raises a wounded unit
        {3, 0, 9, 10, -1, 6, 0, 0, 3, 6, 6}, // and lowers a big one
        {3, 0, 5, 8, -1, -1, 0, -3, 3, 5, 5},
        {3, 0, 5, 8, -1, -1, 0, 2, 3, 5, 10},
        {3, 0, 6, 6, -1, -1, -5, 0, 0, 6, 6},
        {3, 0, 6, 6, -1, -1, 2, 0, 5, 6, 6},
        // Set, then changed by the same card.
        {3, 2, 6, 6, 4, 3, 1, 1, 3, 3, 4},
    };
    auto* stats = Make<ActionCardStats>("StatCard");
    // In the last row attack is set first, 4 - 2 temporary = 2, then changed by 1 to 3. Health is
    // set to 3/3, and raising the maximum by 1 gives 3/4, because a higher maximum does not heal.
    // Changing before setting would give 2 attack and 3/3.
    for (const Case& test : cases)
    {
        UnitBehavior* unit = Stand(1, 0, true, "Hulk");
        unit->attack = test.attack;
        unit->tempKeywords.tempAttack = test.tempAttack;
        unit->currentHealth = test.current;
        unit->health = test.health;
        // One card serves all the rows, so each row writes all four fields; a field left out would
        // keep the value of the row before.
        stats->hardsetAttack = test.hardsetAttack;
        stats->hardsetHealth = test.hardsetHealth;
        stats->changeAttack = test.changeAttack;
        stats->changeMaxHealth = test.changeMaxHealth;
        Play(stats, NodeOf(1, 0));
        EXPECT_EQ(unit->attack, test.expectAttack) << test.attack << "/" << test.tempAttack;
        EXPECT_EQ(unit->currentHealth, test.expectCurrent) << test.current << "/" << test.health;
        EXPECT_EQ(unit->health, test.expectHealth) << test.current << "/" << test.health;
        // Clears the node for the next row. The step lets the destruction take effect before
        // another unit is placed there.
        unit->GetOwner()->Destroy();
        Step();
    }
}

TEST_F(ActionCards, AHealthOfZeroOrLessKillsTheUnitOnce)
{
    auto* stats = Make<ActionCardStats>("StatCard");
    // A unit that stays on death, as the ship and the boss do, hears every death run.
    UnitBehavior* hulk = Stand(1, 0, true, "Hulk");
    hulk->shield = 2;
    recorder.Hear(hulk->GetOwner(), "CardDeath");
    recorder.Hear(space, {"PlayerUnitDied", "EnemyUnitDied"});
    // A hardset of 0 counts as a value, unlike -1, and so brings the maximum to 0.
    stats->hardsetHealth = 0;
    Play(stats, NodeOf(1, 0));
    EXPECT_EQ(hulk->health, 0);
    EXPECT_EQ(hulk->shield, 0);
    // Only the upper bound is checked, as the death may leave the current health below 0.
    EXPECT_LE(hulk->currentHealth, 0);
    // Health and shield both go to 0 in one play, yet the unit may die only once. A second death
    // run would raise these counts to 2.
    EXPECT_EQ(recorder.Count("CardDeath"), 1);
    EXPECT_EQ(recorder.Count("PlayerUnitDied"), 1);

    // A maximum brought to 0 deals the unit its health and shield.
    stats->hardsetHealth = -1;
    // The maximum goes from 3 to 3 - 3 = 0. The unit then takes 2 health + 1 shield = 3 damage,
    // just enough to get through the shield and kill it. Unlike the Hulk, a Recruit is destroyed
    // when it dies.
    stats->changeMaxHealth = -3;
    UnitBehavior* unit = Stand(2, 0);
    unit->currentHealth = 2;
    unit->health = 3;
    unit->shield = 1;
    Play(stats, NodeOf(2, 0));
    EXPECT_EQ(unit->shield, 0);
    EXPECT_TRUE(unit->GetOwner()->IsDestroyed());
}

TEST_F(ActionCards, DamageIsFixedOrDrawnFromItsRangeAndComesBeforeHealing)
{
    auto* stats = Make<ActionCardStats>("StatCard");
    UnitBehavior* unit = Stand(1, 0, true, "Hulk");
    unit->health = unit->currentHealth = 100;

    stats->damage = 2;
    // With no upper bound set, the damage is exact: 100 - 2 = 98.
    Play(stats, NodeOf(1, 0));
    EXPECT_EQ(unit->currentHealth, 98);
    stats->damage = 0;
    Play(stats, NodeOf(1, 0));
    EXPECT_EQ(unit->currentHealth, 98);

    stats->damage = 2;
    stats->damageMax = 4;
    std::set<int> dealt;
    // Both ends of the range have to turn up. If the three values are equally likely, the chance
    // that 30 draws miss one of them is about 3 * (2/3)^30, or 1 in 64,000.
    for (int i = 0; i < 30; ++i)
    {
        const int before = unit->currentHealth;
        Play(stats, NodeOf(1, 0));
        dealt.insert(before - unit->currentHealth);
    }
    EXPECT_EQ(dealt, (std::set<int>{2, 3, 4}));

    // Damage first: from 5 of 6, 4 damage then 2 healing leaves 3 (healing first would leave 2).
    stats->damageMax = 0;
    stats->damage = 4;
    stats->healing = 2;
    unit->health = 6;
    unit->currentHealth = 5;
    Play(stats, NodeOf(1, 0));
    EXPECT_EQ(unit->currentHealth, 3);
}

TEST_F(ActionCards, ExecuteFinishesAWoundedUnitAndOnlyHurtsTheBoss)
{
    auto* execute = Make<ActionCardExecute>("Finish");
    UnitBehavior* unit = Stand(1, 0, true, "Hulk");
    // Missing 4 of 6: dealt its 2 health, which the shield takes first.
    unit->currentHealth = 2;
    unit->shield = 5;
    // The damage equals the unit's health, not its health plus shield: the shield drops from 5 to
    // 5 - 2 = 3 and the unit lives. Only the second play, with the shield gone, brings it to 0.
    Play(execute, NodeOf(1, 0));
    EXPECT_EQ(unit->shield, 3);
    EXPECT_EQ(unit->currentHealth, 2);
    unit->shield = 0;
    Play(execute, NodeOf(1, 0));
    EXPECT_EQ(unit->currentHealth, 0);
    // Missing 1: dealt the range.
    unit->currentHealth = 5;
    Play(execute, NodeOf(1, 0));
    EXPECT_EQ(unit->currentHealth, 2);

    // The boss, however wounded, takes the range.
    GameObject* boss = Object("EnemyBoss");
    Node(1, 1, false)->AddChild(boss);
    UnitBehavior* bossUnit = boss->GetComponent<UnitBehavior>();
    bossUnit->currentHealth = 10;
    Play(execute, NodeOf(1, 1, false));
    // At 10 health the boss loses only the range, 10 - 3 = 7, where a common unit this wounded
    // would have been finished.
    EXPECT_EQ(bossUnit->currentHealth, 7);

    // With a range of 0 the boss takes no damage at all.
    execute->executeRange = 0;
    Play(execute, NodeOf(1, 1, false));
    EXPECT_EQ(bossUnit->currentHealth, 7);
}

TEST_F(ActionCards, TemporaryBonusesAddUpForTheTurnAndAreTakenBackAtTheNextActionBegin)
{
    UnitBehavior* unit = Stand(1, 0);
    UnitBehavior* fast = Stand(2, 0);
    // This unit owns Lightspeed before the card is played, so the card has nothing to lend it.
    fast->keywords.lightspeed = true;
    auto* temporary = Make<ActionCardTemporary>("TemporaryCard");
    temporary->tempAttack = 2;
    temporary->tempStriker = 1;
    temporary->tempPiercing = true;
    temporary->tempLightspeed = true;
    Play(temporary, NodeOf(1, 0));
    Play(temporary, NodeOf(2, 0));
    // A second card that lends no Lightspeed and no Piercing.
    temporary->tempLightspeed = false;
    temporary->tempPiercing = false;
    Play(temporary, NodeOf(1, 0));
    // Attack adds up to 2 + 2 = 4 and striker to 1 + 1 = 2. The loans are kept apart from the
    // unit's own numbers, which still read 3 and x1. The Lightspeed loan outlasts the second card,
    // whereas the Piercing loan follows the latest card and is 0.
    EXPECT_EQ(Describe(*unit), "3 6/6 shield 0 x1 ls1 p0 r0 c0 u0 g0 s0 temp 4,2,1,0 growth - starlight - acid -");
    // No loan is noted for a unit with its own Lightspeed. If one were, taking it back at the next
    // action begin would remove the unit's own keyword as well.
    EXPECT_EQ(fast->tempKeywords.tempLightspeed, false);

    // The loan is taken back; a unit's own Lightspeed stays.
    Send("EnterActionBeginPhase");
    EXPECT_EQ(Describe(*unit), "3 6/6 shield 0 x1 ls0 p0 r0 c0 u0 g0 s0 temp 0,0,0,0 growth - starlight - acid -");
    EXPECT_TRUE(fast->keywords.lightspeed);
}

TEST_F(ActionCards, UtilityChangesManaThenDrawsThenDiscardsWhateverItWasPlayedOn)
{
    auto* utility = Make<ActionCardUtility>("UtilityCard");
    recorder.Hear<ManaChangedEvent>(space, "ManaChanged");
    HandOf({"Squire"});
    // Copies, not references, since the piles change below and are compared with what they held
    // here.
    const Strings deck = DeckPile()->cards;
    const Strings discard = Discard()->cards;

    utility->manaChange = -1;
    Play(utility, NodeOf(1, 0));
    // Fatal, because the next line reads events[0], which would not exist if nothing had been
    // recorded.
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].payload, "delta=-1");
    EXPECT_EQ(DeckPile()->cards, deck);
    EXPECT_EQ(Discard()->cards, discard);
    // A negative change of mana is passed on as it is, and with draw and discard at 0 the Squire
    // stays in the hand.
    EXPECT_EQ(Hand()->GetCardCount(), 1u);

    // Without a target: two draws, then one discard that may take a drawn card.
    utility->manaChange = 0;
    utility->cardDraw = 2;
    utility->cardDiscard = 1;
    Play(utility, nullptr);
    // One card, plus two drawn, minus one discarded leaves 2. Discarding before drawing would end
    // with the same count, so the order shows only when the discard takes a drawn card.
    EXPECT_EQ(Hand()->GetCardCount(), 2u);
    // Draws come off the front of the deck, in order. The deck needs at least two cards here, or
    // begin() + 2 would pass its end.
    EXPECT_EQ(DeckPile()->cards, Strings(deck.begin() + 2, deck.end()));
    // Only the size is compared, as any of the three cards may be the one discarded.
    ASSERT_EQ(Discard()->cards.size(), discard.size() + 1);

    // Two discards from a hand of one: that card only; then an empty hand gives nothing.
    utility->cardDraw = 0;
    utility->cardDiscard = 2;
    HandOf({"Volley"});
    Play(utility, nullptr);
    EXPECT_EQ(Hand()->GetCardCount(), 0u);
    // One discard came from the play before and one is the Volley. Asking for two cards from a
    // hand of one adds no second entry.
    ASSERT_EQ(Discard()->cards.size(), discard.size() + 2);
    // The newest discard lies at the front of the pile.
    EXPECT_EQ(Discard()->cards.front(), "Volley");
    Play(utility, nullptr);
    EXPECT_EQ(Discard()->cards.size(), discard.size() + 2);
}

TEST_F(ActionCards, EachKindAnswersItsRecordsInTheTablesOrder)
{
    const std::string piercing = "If a unit attacks and defeats another unit, leftover damage is dealt to the unit "
                                 "behind the one that was defeated";
    auto* buffs = Make<ActionCardBuffs>("Empower");
    buffs->addGrowth = 2;
    buffs->addStarlight = 3;
    // The number in a record's name and the amount in its description follow the card's field,
    // while flags such as Lightspeed answer without a number.
    EXPECT_EQ(
        Answers(buffs),
        (Strings{Record("Growth 2", "After combat, gives a unit 2 attack permanently and reduces its Growth by 2"),
                 Record("Starlight 3", "After combat, heals a unit for 3 and reduces its Starlight by 1"),
                 Record("Striker", "Causes a unit to attack multiple times"),
                 Record("Lightspeed", "Causes a unit to attack first in combat"), Record("Piercing", piercing),
                 Record("Ranged", "Causes a unit to attack even if it is not in the front of the lane"),
                 Record("Unbreakable 1", "Causes a unit to block the next 1 instances of damage dealt to it",
                        "Assets/Textures/Icons/UnbreakableIcon.png.meta"),
                 Record("Conservation", "If a unit's zone would be desolated, it isn't")}));
    // A negative Growth still answers; a negative Unbreakable does not.
    auto* plain = Make<ActionCardBuffs>("BuffCard");
    // A card that grants nothing sends no record, not even an empty one.
    EXPECT_TRUE(Answers(plain).empty());
    plain->addGrowth = -1;
    plain->addUnbreakable = -1;
    EXPECT_EQ(
        Answers(plain),
        Strings{Record("Growth -1", "After combat, gives a unit -1 attack permanently and reduces its Growth by 2")});

    auto* debuffs = Make<ActionCardDebuffs>("DebuffCard");
    EXPECT_TRUE(Answers(debuffs).empty());
    debuffs->addAcid = 2;
    debuffs->addGravity = 3;
    debuffs->addShock = 1;
    debuffs->removeLightspeed = debuffs->reprogram = true;
    // Shock answers before Gravity, although the fields above are set the other way round: the
    // order belongs to the card's table, not to the test.
    const Strings all{
        Record("Acid 2", "After combat, the unit takes 2 damage and reduces its Acid by 1"),
        Record("Shock 1", "Causes a unit to skip its next 1 attack", "Assets/Textures/Icons/ShockIcon.png.meta"),
        Record("Gravity 3", "Causes a unit to lose 3 attack until the end of combat this turn",
               "Assets/Textures/Icons/GravityIcon.png.meta"),
        Record("Lightspeed", "Causes a unit attacks first in combat"),
        Record("Reprogram", "Removes all effects from a unit")};
    EXPECT_EQ(Answers(debuffs), all);
    // The description changes to the plural above 1: "next 1 attack", but "next 2 attacks". Shock
    // is the second record, hence at(1).
    debuffs->addShock = 2;
    EXPECT_EQ(Answers(debuffs).at(1), Record("Shock 2", "Causes a unit to skip its next 2 attacks",
                                             "Assets/Textures/Icons/ShockIcon.png.meta"));

    auto* temporary = Make<ActionCardTemporary>("Surge");
    EXPECT_EQ(Answers(temporary),
              (Strings{Record("Striker", "Causes a unit to attack multiple times"),
                       Record("Lightspeed", "Causes a unit to attack first in combat"), Record("Piercing", piercing)}));
    // A bonus of 0 or false drops its record and leaves the others in place.
    temporary->tempStriker = 0;
    temporary->tempLightspeed = false;
    EXPECT_EQ(Answers(temporary), Strings{Record("Piercing", piercing)});

    // Stats, execute and utility cards have no lines of their own.
    EXPECT_TRUE(Answers(Make<ActionCardStats>("Hone")).empty());
    EXPECT_TRUE(Answers(Make<ActionCardExecute>("Finish")).empty());
    EXPECT_TRUE(Answers(Make<ActionCardUtility>("Insight")).empty());
}

TEST_F(ActionCards, DraggingEachKindOntoAUnitChangesItAsTabled)
{
    // Each row names a card, an optional change to a fresh Recruit before the play, and the full
    // state expected after it. Finish, for example, meets an unhurt unit and so deals its range: 6
    // - 3 = 3.
    struct Case
    {
        const char* card;
        std::function<void(UnitBehavior&)> prepare;
        std::string expected;
    } cases[] = {
        {"Empower", nullptr, "3 6/6 shield 0 x2 ls1 p1 r1 c1 u1 g0 s0 temp 0,0,0,0 growth 2 starlight 1 acid -"},
        {"Corrode", [](UnitBehavior& u) { u.keywords.lightspeed = true; },
         "3 6/6 shield 0 x1 ls0 p0 r0 c0 u0 g1 s2 temp 0,0,0,0 growth - starlight - acid 2"},
        {"Rewrite",
         [](UnitBehavior& u) {
             // The state expected for this row is that of an untouched Recruit. Without something
             // to strip, the row would pass even if the card did nothing.
             u.keywords.AddUnbreakable(1);
             u.keywords.lightspeed = true;
         },
         "3 6/6 shield 0 x1 ls0 p0 r0 c0 u0 g0 s0 temp 0,0,0,0 growth - starlight - acid -"},
        // Attack 3 + 2; maximum 8; 6 - 3 + 1.
        {"Hone", nullptr, "5 4/8 shield 0 x1 ls0 p0 r0 c0 u0 g0 s0 temp 0,0,0,0 growth - starlight - acid -"},
        {"Recast", [](UnitBehavior& u) { u.tempKeywords.tempAttack = 1; },
         "6 2/2 shield 0 x1 ls0 p0 r0 c0 u0 g0 s0 temp 1,0,0,0 growth - starlight - acid -"},
        {"Finish", nullptr, "3 3/6 shield 0 x1 ls0 p0 r0 c0 u0 g0 s0 temp 0,0,0,0 growth - starlight - acid -"},
        {"Surge", nullptr, "3 6/6 shield 0 x1 ls1 p0 r0 c0 u0 g0 s0 temp 2,1,1,1 growth - starlight - acid -"},
    };
    for (const Case& test : cases)
    {
        UnitBehavior* unit = Stand(1, 0);
        // An empty std::function tests as false, and calling it would throw
        // std::bad_function_call.
        if (test.prepare)
            test.prepare(*unit);
        HandOf({test.card});
        Drag(HandCard(0), Node(1, 0));
        EXPECT_EQ(Describe(*unit), test.expected) << test.card;
        // Played through the hand, the card itself ends on top of the discard pile, which Play
        // alone never brings about.
        EXPECT_EQ(Discard()->cards.front(), test.card);
        unit->GetOwner()->Destroy();
        Step();
    }

    // The utility card: one more mana, two draws and one discard.
    Stand(1, 0);
    HandOf({"Insight"});
    const int mana = Mana()->mana;
    const std::size_t discarded = Discard()->cards.size();
    Drag(HandCard(0), Node(1, 0));
    EXPECT_EQ(Mana()->mana, mana + 1);
    Step();
    // The hand is empty once the card is played, then two draws and one discard leave 1.
    EXPECT_EQ(Hand()->GetCardCount(), 1u);
    // Two more cards on the pile: the played Insight and the one it made the hand discard.
    EXPECT_EQ(Discard()->cards.size(), discarded + 2);
}

TEST_F(ActionCards, ANonTargetedCardPlaysItsEffectOnEveryUnitOfItsSetInOrder)
{
    // The enemy's units come before the player's, and 0,0 before 2,1. A card with no set still
    // plays its effect once, with a null target.
    struct Case
    {
        NonTargetedAction::Targets targets;
        Strings expected;
    } cases[] = {
        {NonTargetedAction::ALL_UNITS, {"target=enemy 0,0", "target=enemy 2,1", "target=player 1,0"}},
        {NonTargetedAction::ALL_ENEMY_UNITS, {"target=enemy 0,0", "target=enemy 2,1"}},
        {NonTargetedAction::ALL_PLAYER_UNITS, {"target=player 1,0"}},
        {NonTargetedAction::NONE, {"target=null"}},
    };
    for (const Case& test : cases)
    {
        // New units for every case, since the damage and the keyword of the last one would spoil
        // the checks. A braced list is evaluated from left to right, so they are placed in this
        // order.
        std::vector<UnitBehavior*> units{Stand(0, 0, false), Stand(2, 1, false), Stand(1, 0, true)};
        HandOf({"Nova"});
        GameObject* card = HandCard(0);
        // Changes only the card in the hand, and has to happen before the drag that plays it.
        card->GetComponent<NonTargetedAction>()->targets = test.targets;
        recorder.Clear();
        // Hears the events the card receives, one for each target, so their payloads give both the
        // set and its order.
        recorder.Hear<CardPlayedEvent>(card, "CardPlayed");
        Drag(card, nullptr);
        Strings seen;
        for (const RecordedEvent& event : recorder.events)
            seen.push_back(event.payload);
        EXPECT_EQ(seen, test.expected) << static_cast<int>(test.targets);
        // Each unit hit takes the damage and the keyword; the others are untouched.
        for (UnitBehavior* unit : units)
        {
            const UnitNode* node = unit->GetNode();
            // Built to look just like the recorder's payload, for example "target=enemy 2,1", so
            // that it can be looked up among the targets seen.
            const std::string where = std::string("target=") + (node->playerAligned ? "player " : "enemy ") +
                                      std::to_string(node->row) + "," + std::to_string(node->column);
            const bool hit = std::find(seen.begin(), seen.end(), where) != seen.end();
            // A hit deals 2 damage, 6 - 2 = 4. With no set the only target seen is null, so all
            // three units must still have 6.
            EXPECT_EQ(unit->currentHealth, hit ? 4 : 6) << where;
            EXPECT_EQ(unit->keywords.piercing, hit) << where;
            unit->GetOwner()->Destroy();
        }
        Step();
    }
}

TEST_F(ActionCards, AUtilityCardPlayedOnEachUnitOfASetActsOnceForEachUnit)
{
    Stand(0, 0);
    Stand(2, 1);
    HandOf({"Windfall"});
    const int mana = Mana()->mana;
    const std::size_t deck = DeckPile()->cards.size();
    Drag(HandCard(0), nullptr);
    // Two units on the field mean two runs of the effect: 2 mana gained and 2 cards drawn from one
    // card.
    EXPECT_EQ(Mana()->mana, mana + 2);
    EXPECT_EQ(DeckPile()->cards.size(), deck - 2);
}

TEST_F(ActionCards, AnActionCardInTheHandListsWhatItGrantsInOrder)
{
    HandOf({"Empower", "Corrode", "Surge"});
    // Lists the names in the order the container holds them, with the icon's path in brackets only
    // where a record has one.
    const auto names = [](GameObject* card) {
        Strings list;
        for (const EffectData& record : card->GetComponent<EffectDataContainer>()->records)
            list.push_back(record.effectName + (record.iconPath.empty() ? "" : " [" + record.iconPath + "]"));
        return list;
    };
    // The lists are gathered again each second, whatever else happens.
    RunFor(1.0f);
    Send(HandCard(0), new MouseCursorEvent("MouseEnter", {0.0f, 0.0f}));
    EXPECT_EQ(names(HandCard(0)),
              (Strings{"Growth 2", "Starlight 1", "Striker", "Lightspeed", "Piercing", "Ranged",
                       "Unbreakable 1 [Assets/Textures/Icons/UnbreakableIcon.png.meta]", "Conservation"}));
    // Corrode's list follows the order of its answers to the query: Acid, Shock, Gravity,
    // Lightspeed.
    EXPECT_EQ(names(HandCard(1)), (Strings{"Acid 2", "Shock 2 [Assets/Textures/Icons/ShockIcon.png.meta]",
                                           "Gravity 1 [Assets/Textures/Icons/GravityIcon.png.meta]", "Lightspeed"}));
    EXPECT_EQ(names(HandCard(2)), (Strings{"Striker", "Lightspeed", "Piercing"}));
}

TEST_F(ActionCards, APlayedCardWithoutAnArchetypeNamePutsNothingOnTheDiscardPile)
{
    // Built by hand instead of copied from an archetype, so it has no archetype name for the
    // discard pile to store.
    auto* card = new GameObject("Loose");
    auto* info = new CardInfo();
    info->cardType = CardInfo::NON_TARGETING_ACTION;
    info->manaCost = 0;
    card->AddComponent(info);
    space->AddObject(card);
    Step();
    const Strings discard = Discard()->cards;
    // Called directly, as the card was never in the hand. The null node suits its type, which
    // needs no target.
    manager->PlayCard(card, nullptr);
    EXPECT_EQ(Discard()->cards, discard);
    // Only the entry on the discard pile is left out: the play still counts, and the card is still
    // destroyed.
    EXPECT_EQ(manager->actionCardCount, 1);
    EXPECT_TRUE(card->IsDestroyed());
}

} // namespace
} // namespace Halvern::Testing

namespace Halvern::Testing
{
namespace
{

// The game's own test level, read from the game's Assets.
class TestBattleCards : public testing::Test
{
protected:
    void SetUp() override
    {
        // The paths used here, such as "Assets/CardLists/TestBattle.txt", are relative, so the
        // working directory has to be right before the archetypes are parsed.
        std::filesystem::current_path(BattleTestRoot());
        Archetypes::GetInstance()->listFile.ParseFile();
        RegisterGameComponents();
        ComponentFactory::GetInstance()->Load();
    }
    void TearDown() override
    {
        Archetypes::GetInstance()->Shutdown();
        ComponentFactory::GetInstance()->Unload();
        // Goes back to the root even if the test or the loading changed the working directory, so
        // the next test starts from the same folder.
        std::filesystem::current_path(BattleTestRoot());
    }
    // Where the tests run: the project's folder.
    static const std::filesystem::path& BattleTestRoot()
    {
        // A local static is set once, on the first call. That call must come while the working
        // directory is still the project's folder; later changes of directory do not alter the
        // result.
        static const std::filesystem::path root = std::filesystem::current_path();
        return root;
    }
};

TEST_F(TestBattleCards, TheCardListHoldsEveryKindOfActionCardAndEveryIconIsThere)
{
    std::ifstream list("Assets/CardLists/TestBattle.txt");
    ASSERT_TRUE(list.is_open());
    std::set<std::string> kinds;
    for (std::string name; std::getline(list, name);)
    {
        GameObject* card = Archetypes::GetArchetype(name);
        // Fatal, since the card is used right below. The test stops at the first name in the list
        // that has no archetype.
        ASSERT_NE(card, nullptr) << name;
        const CardInfo* info = card->GetComponent<CardInfo>();
        ASSERT_NE(info, nullptr) << name;
        bool acts = false;
        // Kinds are matched by component name. A card that carries two kinds adds both to the set,
        // and one kind is enough to make it an action card.
        for (const char* kind : {"ActionCardBuffs", "ActionCardDebuffs", "ActionCardStats", "ActionCardExecute",
                                 "ActionCardTemporary", "ActionCardUtility"})
            for (const Component* component : card->GetComponents<Component>())
                if (component->GetName() == kind)
                {
                    kinds.insert(kind);
                    acts = true;
                }
        // Checks both directions: a unit card must hold none of the six components, and a card of
        // another type must hold at least one.
        EXPECT_EQ(acts, info->cardType != CardInfo::UNIT) << name;
    }
    // The set keeps each kind once however many cards use it, so 6 means that every kind in the
    // list above was found.
    EXPECT_EQ(kinds.size(), 6u);

    for (const char* icon : {"Unbreakable", "Shock", "Gravity", "Striker", "Conservation", "Lightspeed", "Pierce",
                             "Ranged", "Growth", "Starlight", "Acid"})
    {
        // Gives, for example, "Assets/Textures/Icons/ShockIcon.png". The .meta file beside it is
        // checked too, because the effect records name their icons by that path.
        const std::string path = std::string("Assets/Textures/Icons/") + icon + "Icon.png";
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_TRUE(std::filesystem::exists(path + ".meta")) << path;
    }
}

} // namespace
} // namespace Halvern::Testing
