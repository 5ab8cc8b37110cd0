/*
 * Runs a battle through its phases and checks the mana count at chosen points: refilled in
 * ActionBegin, 0 by CombatDamage, and changed at once or banked depending on the phase in which a
 * ManaChangedEvent arrives. The fixture supplies the running space and its "ManaManager" object.
 * Changes go in as events on the space, and the shown number and sprite frame are read a frame
 * later. The clone test works on a lone component and needs no space.
 */
#include "BattleFixture.h"

#include "Sprite.h"
#include "SpriteText.h"
#include "Text.h"
#include "Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace Halvern::Testing
{
namespace
{

using P = PhaseManager;

class ManaRules : public BattleTest
{
protected:
    // The event is handled before Send returns, so callers can read the mana right after; only the
    // display needs another frame.
    void ChangeMana(int delta) { EventSystem::Send(space, new ManaChangedEvent("ManaChanged", delta)); }
    // The number and the sprite frame the mana object shows after a frame.
    void ExpectShown(const std::string& number, unsigned frame)
    {
        Step();
        EXPECT_EQ(Object("ManaManager")->GetComponent<Text>()->text, number);
        EXPECT_EQ(Object("ManaManager")->GetComponent<Sprite>()->currentFrame, frame);
    }
};

TEST_F(ManaRules, EveryTurnRefillsAndCombatEmpties)
{
    ManaManager* mana = Mana();
    ASSERT_NE(mana, nullptr);
    EXPECT_EQ(mana->manaPerTurn, 4);
    EXPECT_EQ(mana->phaseManager, Phases());
    StartBattle();
    ASSERT_TRUE(RunToPhase(P::ActionBegin));
    for (int turn = 0; turn < 2; ++turn)
    {
        EXPECT_EQ(mana->mana, 4);
        ExpectShown("4", 4);
        ASSERT_TRUE(EndTurnAndRunTo(P::CombatDamage));
        EXPECT_EQ(mana->mana, 0) << "unspent mana is lost";
        ExpectShown("0", 0);
        // Combat does not time out, so without this request the run to ActionBegin would never get
        // there.
        Send("AdvancePhase");
        ASSERT_TRUE(RunToPhase(P::ActionBegin));
    }
}

// Changes outside the player's turn are banked for the next refill; inside it they
// apply at once. Mana never goes under 0; the bank may, until the refill.
TEST_F(ManaRules, ChangesApplyInThePlayersTurnAndAreBankedOtherwise)
{
    // The refill gives max(0, 4 + banked): a bank of 1 makes 5, -2 makes 2, and -6 would make -2
    // and so gives 0. In the first case 4 goes to 3, then -9 stops at 0 and the lost 6 is not
    // carried over.
    struct Case
    {
        const char* what;
        P::Phase phase;
        std::vector<int> deltas;
        int manaAfter;   // right after the changes
        int bankedAfter; // right after the changes
        int nextTurn;    // at the next ActionBegin
    };
    // In this order each case starts where the one before left off.
    const Case cases[] = {
        {"-1 then -9 in ActionPlayerActions", P::ActionPlayerActions, {-1, -9}, 0, 0, 4},
        {"+2 in ActionBegin", P::ActionBegin, {2}, 6, 0, 4},
        {"+1, -1, +1 in ActionEnd", P::ActionEnd, {1, -1, 1}, 4, 1, 5},
        {"-2 in ResolutionUpkeep", P::ResolutionUpkeep, {-2}, 0, -2, 2},
        {"-6 banked", P::ResolutionUpkeep, {-6}, 0, -6, 0},
        {"+3 in EnemySummon", P::EnemySummon, {3}, 0, 3, 7},
    };
    ManaManager* mana = Mana();
    StartBattle();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PlayTo(c.phase));
        for (int delta : c.deltas)
            ChangeMana(delta);
        EXPECT_EQ(mana->mana, c.manaAfter);
        EXPECT_EQ(mana->bankedMana, c.bankedAfter);
        // The ActionBegin case is already in that phase with 6 mana, so the run has to leave it
        // and reach the following one before the refill to 4 can be seen.
        ASSERT_TRUE(PlayToNext(P::ActionBegin));
        EXPECT_EQ(mana->mana, c.nextTurn);
        EXPECT_EQ(mana->bankedMana, 0) << "the bank is emptied by the refill";
    }
}

TEST_F(ManaRules, TheShownNumberIsTheManaAndTheSpriteStopsAtFour)
{
    StartBattle();
    ASSERT_TRUE(RunToPhase(P::ActionPlayerActions));
    // From 4 the mana goes 7, 2, 3, 0, 10, which gives the frames 4, 2, 3, 0, 4.
    for (int delta : {3, -5, 1, -9, 10})
    {
        ChangeMana(delta);
        const int now = Mana()->mana;
        ExpectShown(std::to_string(now), static_cast<unsigned>(std::min(now, 4)));
    }
    EXPECT_EQ(Mana()->mana, 10);
}

// Without a Text the number goes into a SpriteText; without either there is none.
TEST_F(ManaRules, ANumberWithoutATextGoesIntoASpriteText)
{
    GameObject* spriteMana = new GameObject("SpriteMana");
    spriteMana->AddComponent(new Transform({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, -1.0f));
    auto* spriteText = new SpriteText();
    spriteMana->AddComponent(spriteText);
    spriteMana->AddComponent(new ManaManager());
    space->AddObject(spriteMana);
    GameObject* bare = new GameObject("BareMana");
    bare->AddComponent(new ManaManager());
    // Both objects join before the battle starts, so the first refill reaches them too. Neither
    // has a Sprite, so the frame update also has to cope without one.
    space->AddObject(bare);

    StartBattle();
    ASSERT_TRUE(RunToPhase(P::ActionPlayerActions));
    EXPECT_EQ(bare->GetComponent<ManaManager>()->mana, 4);
    // One event on the space reaches the three managers alike, which is why the fixture's own
    // object shows 3 as well.
    EventSystem::Send(space, new ManaChangedEvent("ManaChanged", -1));
    Step();
    EXPECT_EQ(spriteText->text, "3");
    EXPECT_EQ(Object("ManaManager")->GetComponent<Text>()->text, "3");
}

TEST(ManaManager, ACloneKeepsTheManaButNotTheBank)
{
    ManaManager original;
    original.manaPerTurn = 6;
    original.mana = 3;
    original.bankedMana = -2;
    // The clone belongs to the caller: copy deletes it, and the cast pointer below only borrows
    // it.
    std::unique_ptr<Component> copy(original.Clone());
    auto* clone = dynamic_cast<ManaManager*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->manaPerTurn, 6);
    EXPECT_EQ(clone->mana, 3);
    EXPECT_EQ(clone->bankedMana, 0);
    EXPECT_EQ(clone->phaseManager, nullptr);
}

} // namespace
} // namespace Halvern::Testing
