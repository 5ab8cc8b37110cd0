// Playing cards in a running battle: the card manager's deck, draws and plays, the
// game cursor's pick-up, drop and swap, non-targeted actions and the scripted card
// components of the level.
#include "BattleFixture.h"

#include "Archetypes.h"
#include "Battlefield.h"
#include "Capture.h"
#include "CardGfx.h"
#include "CardInfo.h"
#include "CardManager.h"
#include "GameCursor.h"
#include "IndividualCardDisplay.h"
#include "InputManager.h"
#include "NonTargetedAction.h"
#include "Sprite.h"
#include "Transform.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Halvern::Testing
{
namespace
{

using Strings = std::vector<std::string>;

// The order matters as well as the names: the deck is laid from this list in reverse and the
// loading tests compare it entry by entry. It has 12 cards, the number from which the deck and
// discard sizes below follow.
const Strings kCardList{"Squire", "Squire", "Squire", "Volley",   "Volley", "Rally",
                        "Quake",  "Squire", "Ranger", "TestUnit", "Volley", "Squire"};

class CardPlay : public BattleTest
{
protected:
    std::string BattleState() const override { return "CardPlay"; }

    void SetUp() override
    {
        // The base set-up comes first because the lookups search the battle it prepares. A failed
        // ASSERT in SetUp keeps GoogleTest from running the test body, so the tests use the three
        // pointers without checking them again.
        BattleTest::SetUp();
        manager = Find<CardManager>("CardManager");
        cursor = Find<GameCursor>("GameCursor");
        field = Find<Battlefield>("Battlefield");
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(cursor, nullptr);
        ASSERT_NE(field, nullptr);
    }

    // The player's actions with only these cards in the hand, every one started.
    void ActWith(std::initializer_list<const char*> cards)
    {
        // Reaching the player's actions draws the turn's five cards, which are taken out again
        // before the named ones go in. Card(i) is then the i-th name given. RemoveFirstCard does
        // not feed the discard pile, which is why later tests can expect it to hold just the card
        // they played. Mana stands at 4 afterwards.
        StartBattle();
        ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));
        while (Hand()->GetCardCount() > 0)
            Hand()->RemoveFirstCard();
        for (const char* card : cards)
            Hand()->AddCard(card);
        Step();
    }

    GameObject* Card(std::size_t index) const { return Hand()->handObject->GetChildren().at(index); }
    // Looks the node up by its present place in the grid. A swap changes which object stands at a
    // row and column, so a test that follows one particular node must keep its pointer from before
    // the swap.
    GameObject* Node(int row, int column, bool player = true) const
    {
        return field->GetNodeObject(row, column, player);
    }
    UnitNode* NodeOf(int row, int column, bool player = true) const
    {
        return Node(row, column, player)->GetComponent<UnitNode>();
    }

    // The pointer position is static and outlives the fixture, so a test that moved it would
    // otherwise leave the next one hovering over something.
    void TearDown() override
    {
        InputManager::cursorX = 0.0;
        InputManager::cursorY = 0.0;
        BattleTest::TearDown();
    }
    void PointAt(const GameObject* object)
    {
        const glm::vec2 at = object->GetComponent<Transform>()->translation;
        InputManager::cursorX = at.x;
        InputManager::cursorY = at.y;
    }

    // What the space routes to a card under the pointer, and to the space on release.
    void Press(GameObject* object, int button = 0)
    {
        Send(object, new MouseButtonEvent("MouseButtonPressed", {0.0f, 0.0f}, button));
    }
    void Release(int button = 0) { Send(space, new MouseButtonEvent("MouseButtonReleased", {0.0f, 0.0f}, button)); }
    void Hover(GameObject* node, bool on = true)
    {
        Send(node, new MouseCursorEvent(on ? "MouseEnter" : "MouseExit", {0.0f, 0.0f}));
    }
    // Picks the card up, moves over the node (or over no node) and lets go.
    void Drag(GameObject* card, GameObject* node)
    {
        // The order is the contract of a drop: the card must be held before the node is entered,
        // and the node must be entered before the release, which plays on the node under the
        // pointer. The exit comes last so that a following drag to no node does not still find
        // this one.
        Press(card);
        if (node != nullptr)
            Hover(node);
        Release();
        if (node != nullptr)
            Hover(node, false);
    }
    // A started unit standing on a node, as if played earlier.
    GameObject* Stand(int row, int column, bool player, const char* archetype = "TestUnit")
    {
        // Bypasses CardManager::PlayCard, so no mana is paid and no play is counted: with two
        // units standing, the first card played is still announced as CardPlayed1. The update
        // starts the unit before a test acts on it.
        GameObject* unit = PlaceUnit(archetype, Node(row, column, player));
        Step();
        return unit;
    }

    // The events of a play, on the space and on the card.
    void HearPlay(GameObject* card, std::initializer_list<const char*> spaceNames)
    {
        // The space's names come from the caller because they carry running counts and the card's
        // name, such as CardPlayed3 or SparkPlayed. Names a test leaves out go unrecorded, so
        // Seen() compares just what was listened for.
        recorder.Hear(space, spaceNames);
        recorder.Hear(space, {"CardPlayed", "DroppedCard", "InsufficientMana", "SwappedUnits"});
        recorder.Hear<CardTargetingEvent>(space, "PickedUpCard");
        HearCard(card);
    }
    void HearCard(GameObject* card)
    {
        // CardPlayed is heard twice on the card. The typed listener records the event sent for a
        // target, with the target as payload, and the plain one records the later announcement
        // without a payload. An action on one unit therefore leaves two records here.
        recorder.Hear(card, {"PickedUpCard", "CardPlayed", "DroppedCard", "NodeSwapped"});
        recorder.Hear<CardPlayedEvent>(card, "CardPlayed");
    }
    // Each record as target:name, with its payload.
    Strings Seen() const
    {
        Strings seen;
        // A record with a payload becomes "MainSpace:PickedUpCard cardType=0", one without becomes
        // "Squire:PickedUpCard". Objects of the same name give the same text, so two TestUnits
        // cannot be told apart in the result.
        for (const RecordedEvent& event : recorder.events)
            seen.push_back(event.target + ":" + event.name + (event.payload.empty() ? "" : " " + event.payload));
        return seen;
    }

    CardManager* manager = nullptr;
    GameCursor* cursor = nullptr;
    Battlefield* field = nullptr;
};

// Shuffling is made predictable by copying the deck, generator included, before the battle starts.
// The copy gets the reversed list and shuffles from the same generator state, so it must end in
// the same order as the real deck. Copying after StartBattle would start from a generator that has
// already moved on. The final search wants the card list as one unbroken run within the loaded
// archetypes.
TEST_F(CardPlay, GameStartFillsTheDeckFromTheCardListAndShufflesIt)
{
    EXPECT_EQ(manager->cardList, kCardList);
    // The deck's own generator shuffles the list, laid in reverse.
    Deck expected(*DeckPile());
    expected.cards.assign(kCardList.rbegin(), kCardList.rend());
    expected.Shuffle();
    StartBattle();
    EXPECT_EQ(DeckPile()->cards, expected.cards);
    // Without this, a Shuffle that did nothing would pass, as both decks would then be equal and
    // unshuffled.
    EXPECT_NE(DeckPile()->cards, Strings(kCardList.rbegin(), kCardList.rend()));
    // The loading screen was asked to build every card of the battle.
    EXPECT_NE(std::search(loadedArchetypes.begin(), loadedArchetypes.end(), kCardList.begin(), kCardList.end()),
              loadedArchetypes.end());
}

TEST_F(CardPlay, EachTurnDrawsFivePlusThePendingDrawsAndRefillsAnEmptyDeckFromTheDiscardPile)
{
    StartBattle();
    const Strings deck = DeckPile()->cards;
    ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));
    Strings drawn;
    for (GameObject* card : Hand()->handObject->GetChildren())
        drawn.push_back(card->GetArchetypeName());
    // Cards leave from the front of the vector and join the hand in that order.
    EXPECT_EQ(drawn, Strings(deck.begin(), deck.begin() + 5));
    EXPECT_EQ(DeckPile()->cards, Strings(deck.begin() + 5, deck.end()));

    // A draw asked for outside the player's turn waits for the next one.
    ASSERT_TRUE(PlayToNext(PhaseManager::EnemySummon));
    // The hand has already been emptied into the discard pile by the time the enemy summons, so
    // the pending draw is the sole addition to the coming turn.
    EXPECT_EQ(Hand()->GetCardCount(), 0u);
    EXPECT_EQ(Discard()->cards.size(), 5u);
    manager->DrawCard();
    EXPECT_EQ(manager->pendingDraws, 1);
    ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));
    // Five for the turn and one pending make 6, which leaves 12 - 5 - 6 = 1 in the deck.
    EXPECT_EQ(Hand()->GetCardCount(), 6u);
    EXPECT_EQ(manager->pendingDraws, 0);
    EXPECT_EQ(DeckPile()->cards.size(), 1u);

    // One card left: the rest comes from the reshuffled discard pile (the 5 of the
    // first turn and the 6 of the second).
    ASSERT_TRUE(PlayToNext(PhaseManager::ActionPlayerActions));
    // The remaining card is drawn first, then the 11 discarded ones refill the deck and give four
    // more: 1 + 11 - 5 = 7 stay behind and the discard pile ends empty.
    EXPECT_EQ(Hand()->GetCardCount(), 5u);
    EXPECT_TRUE(Discard()->cards.empty());
    EXPECT_EQ(DeckPile()->cards.size(), 7u);

    // A draw asked for in ActionBegin is made at once.
    ASSERT_TRUE(PlayToNext(PhaseManager::ActionBegin));
    manager->DrawCard();
    EXPECT_EQ(Hand()->GetCardCount(), 1u);
    EXPECT_EQ(manager->pendingDraws, 0);
}

// A refused draw is lost, unlike one asked for outside the player's turn, which is kept as
// pending. Both reasons for refusal are covered: a hand of ten and a locked deck.
TEST_F(CardPlay, AFullHandAndALockedDeckRefuseDrawsWithoutKeepingThem)
{
    StartBattle();
    ASSERT_TRUE(PlayTo(PhaseManager::ActionBegin));
    for (int i = 0; i < 8; ++i)
        Hand()->AddCard("Quake");
    ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));
    // Eight cards are held, so two of the turn's five draws fit. The other three take nothing from
    // the deck, which therefore keeps 12 - 2 = 10 cards.
    EXPECT_EQ(Hand()->GetCardCount(), 10u);
    manager->DrawCard();
    EXPECT_EQ(Hand()->GetCardCount(), 10u);
    EXPECT_EQ(DeckPile()->cards.size(), 10u);

    ASSERT_TRUE(PlayToNext(PhaseManager::EnemySummon));
    Send("LockDeck");
    manager->DrawCard();
    // Outside the player's turn this request would normally become pending. The lock is checked
    // first, so nothing is stored, and the turn's own five draws fail as well.
    EXPECT_EQ(manager->pendingDraws, 0);
    ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));
    EXPECT_EQ(Hand()->GetCardCount(), 0u);
    Send("UnlockDeck");
    // Unlocking makes up for nothing: the hand gets this one card and none of those refused
    // before.
    manager->DrawCard();
    EXPECT_EQ(Hand()->GetCardCount(), 1u);
}

TEST_F(CardPlay, AnEmptyDeckTakesTheDiscardPileInReverseShufflesItAndDraws)
{
    StartBattle();
    ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));
    DeckPile()->cards.clear();
    // Set by hand so that the refill has a known order. The copy below is taken after this and
    // before the draw, so its generator is in the state the refill will use. Its cards are the
    // discard pile backwards, the order in which the refill lays them before shuffling.
    Discard()->cards = {"Squire", "Volley", "Rally"};
    Deck expected(*DeckPile());
    expected.cards = {"Rally", "Volley", "Squire"};
    expected.Shuffle();
    const std::size_t held = Hand()->GetCardCount();
    manager->DrawCard();
    ASSERT_EQ(Hand()->GetCardCount(), held + 1);
    // The refill and the draw happen in one call: the front of the shuffled deck is already the
    // last card in the hand.
    EXPECT_EQ(Hand()->handObject->GetChildren().back()->GetArchetypeName(), expected.cards.front());
    EXPECT_EQ(DeckPile()->cards, Strings(expected.cards.begin() + 1, expected.cards.end()));
    EXPECT_TRUE(Discard()->cards.empty());

    // Both piles empty: nothing.
    DeckPile()->cards.clear();
    manager->DrawCard();
    EXPECT_EQ(Hand()->GetCardCount(), held + 1);
}

// Follows one card through hover, pick-up, payment, placement and the change of look, so the steps
// depend on each other. Scales are the card's base of 1.6 times a factor: 2.4 under the pointer,
// 1.92 once held, 0.72 on the node.
TEST_F(CardPlay, AUnitCardDroppedOnAnEmptyPlayerNodeIsPaidPlacedAndAnnounced)
{
    ActWith({"Volley", "Squire"});
    GameObject* card = Card(1);
    HearPlay(card, {"UnitCardPlayed", "UnitCardPlayed1", "CardPlayed1", "SquirePlayed"});
    recorder.Hear<PlayAnimationEvent>(card, "PlayAnimation");

    // The pointer rests on the card in the hand (without a window, pixels are world units).
    PointAt(card);
    RunFor(0.2f);
    EXPECT_NEAR(card->GetComponent<Transform>()->scale.x, 1.6f * 1.5f, 1e-4f);
    Press(card);
    EXPECT_EQ(cursor->GetHeldCard(), card);
    EXPECT_EQ(card->GetComponent<CardInfo>()->homeParent, Hand()->handObject);
    // While held, the card is a child of the cursor's object, so a zero local position puts it
    // right on the pointer.
    EXPECT_EQ(card->GetComponent<Transform>()->localTranslation, glm::vec2(0.0f, 0.0f));
    Step(2);
    // Held: from 1.5 to 1.0 in 0.1 s, then the pop to 1.2.
    EXPECT_LT(card->GetComponent<Transform>()->scale.x, 1.6f * 1.5f);
    RunFor(0.2f);
    EXPECT_NEAR(card->GetComponent<Transform>()->scale.x, 1.6f * 1.2f, 1e-4f);

    Hover(Node(0, 1));
    Release();
    // The space hears the unit announcements before the card hears its own CardPlayed, and the
    // general ones after it. The suffixes are running counts: UnitCardPlayed1 counts unit cards,
    // CardPlayed1 all cards of the battle. A placed unit gets no DroppedCard itself, as it does
    // not return to the hand.
    EXPECT_EQ(Seen(), (Strings{"MainSpace:PickedUpCard cardType=0", "Squire:PickedUpCard", "MainSpace:UnitCardPlayed",
                               "MainSpace:UnitCardPlayed1", "Squire:CardPlayed", "MainSpace:CardPlayed",
                               "MainSpace:CardPlayed1", "MainSpace:SquirePlayed", "MainSpace:DroppedCard"}));
    EXPECT_EQ(Mana()->mana, 3);
    EXPECT_EQ(card->GetParentObject(), Node(0, 1));
    EXPECT_EQ(cursor->GetHeldCard(), nullptr);
    EXPECT_EQ(Hand()->GetCardCount(), 1u);
    const CardInfo* info = card->GetComponent<CardInfo>();
    EXPECT_EQ(info->cardType, CardInfo::PLACED_UNIT);
    const Transform* transform = card->GetComponent<Transform>();
    EXPECT_EQ(transform->localTranslation, glm::vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(transform->localZPos, -0.1f);

    // Its miniature for the player's side in place of its face.
    EXPECT_FLOAT_EQ(card->GetComponent<Sprite>()->tint.a, 0.0f);
    // Frame and miniature are found by their position among the children, so reordering these in
    // the archetype breaks the look as well as this check.
    const Sprite* frame = card->GetChildren()[0]->GetComponent<Sprite>();
    const Sprite* mini = card->GetChildren()[1]->GetComponent<Sprite>();
    EXPECT_FLOAT_EQ(frame->tint.a, 1.0f);
    EXPECT_FLOAT_EQ(mini->tint.a, 1.0f);
    EXPECT_EQ(mini->textureDir, "Assets/Textures/Cards/SquirePlayer.png.meta");

    // No jump: the fit to the node starts from the held 1.2.
    Step();
    // The threshold of 1.76 lies between the held 1.92 and the final 0.72: one update may shrink
    // the card a little but must not snap it to its end size.
    EXPECT_GT(transform->scale.x, 1.6f * 1.1f);
    RunFor(0.2f);
    // The node is 0.8 wide, the card's base 1.6: 0.8 / 1.6 x 0.9 = 0.45, so 0.72 wide, on the node.
    EXPECT_NEAR(transform->scale.x, 0.72f, 1e-4f);
    const Transform* node = Node(0, 1)->GetComponent<Transform>();
    EXPECT_NEAR(transform->translation.x, node->translation.x, 1e-5f);
    EXPECT_NEAR(transform->translation.y, node->translation.y, 1e-5f);
    // The placement animation 0.05 s after the board look.
    const std::vector<RecordedEvent> animations = recorder.Of("PlayAnimation");
    // A fatal check, because the next line reads the first element.
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(animations[0].payload, "animation=SquireArrives");
}

// The side of the node decides the miniature. The same archetype that shows SquirePlayer on a
// player node must show SquireEnemy here.
TEST_F(CardPlay, AUnitCardOnAnEnemyNodeShowsTheEnemyMiniature)
{
    ActWith({"Squire"});
    GameObject* card = Card(0);
    Press(card);
    // Level data plays cards where the player may not: straight through the manager.
    manager->PlayCard(card, NodeOf(1, 0, false));
    EXPECT_EQ(card->GetChildren()[1]->GetComponent<Sprite>()->textureDir, "Assets/Textures/Cards/SquireEnemy.png.meta");
}

TEST_F(CardPlay, ACardThatCannotBePaidForGoesBackWithTheManaUnchanged)
{
    ActWith({"Squire", "Volley"});
    Mana()->mana = 0;
    GameObject* card = Card(0);
    HearPlay(card, {});
    Drag(card, Node(0, 0));
    // The refusal shows in InsufficientMana. The space then hears DroppedCard twice, once before
    // the card and once after it, so a listener there must cope with two for one refused drop.
    EXPECT_EQ(Seen(), (Strings{"MainSpace:PickedUpCard cardType=0", "Squire:PickedUpCard", "MainSpace:InsufficientMana",
                               "MainSpace:DroppedCard", "Squire:DroppedCard", "MainSpace:DroppedCard"}));
    EXPECT_EQ(Mana()->mana, 0);
    EXPECT_EQ(card->GetParentObject(), Hand()->handObject);
    // A returned card goes to the end of the hand, not back to its old place: it was first and is
    // now behind Volley.
    EXPECT_EQ(Hand()->handObject->GetChildren().back(), card);
    EXPECT_EQ(card->GetComponent<CardInfo>()->cardType, CardInfo::UNIT);
    EXPECT_EQ(manager->unitCardCount, 0);
}

// Separates the target from its row. The card is played on the front unit alone, yet both units
// standing in row 1 hear ActionCardPlayedInRow.
TEST_F(CardPlay, ATargetingActionActsOnItsNodeGoesToTheDiscardPileAndIsCounted)
{
    ActWith({"Volley", "Squire"});
    GameObject* front = Stand(1, 0, true);
    GameObject* back = Stand(1, 1, true);
    GameObject* card = Card(0);
    HearPlay(card, {"ActionCardPlayed", "ActionCardPlayed1", "CardPlayed1", "VolleyPlayed"});
    recorder.Hear<PlayAnimationEvent>(front, "PlayAnimation");
    recorder.Hear(front, "ActionCardPlayedInRow");
    recorder.Hear(back, "ActionCardPlayedInRow");

    Drag(card, Node(1, 0));
    EXPECT_EQ(Seen(), (Strings{"MainSpace:PickedUpCard cardType=1", "Volley:PickedUpCard",
                               "Volley:CardPlayed target=player 1,0", "TestUnit:PlayAnimation animation=VolleyHit",
                               "MainSpace:ActionCardPlayed", "MainSpace:ActionCardPlayed1",
                               "TestUnit:ActionCardPlayedInRow", "TestUnit:ActionCardPlayedInRow", "Volley:CardPlayed",
                               "MainSpace:CardPlayed", "MainSpace:CardPlayed1", "MainSpace:VolleyPlayed",
                               "MainSpace:DroppedCard", "Volley:DroppedCard"}));
    EXPECT_EQ(Mana()->mana, 3);
    EXPECT_EQ(Discard()->cards, Strings{"Volley"});
    // Two counters rise together: this one lives outside the manager and is also read by other
    // components, while actionCardCount belongs to the manager and supplies the suffix of
    // ActionCardPlayed1.
    EXPECT_EQ(ActionCardsPlayed, 1);
    EXPECT_EQ(manager->actionCardCount, 1);
    // Back in the hand for the rest of the frame, flagged; gone at the next update.
    EXPECT_EQ(card->GetParentObject(), Hand()->handObject);
    // Destruction is a flag until the next update. The pointer may still be read here, but not
    // after the Step below.
    EXPECT_TRUE(card->IsDestroyed());
    Step();
    EXPECT_EQ(Hand()->GetCardCount(), 1u);
}

// Dropping on one unit of the row reaches them all, from the lowest column up: the card lands on
// column 2, but column 0 is played first, and the empty column 1 is skipped. The enemy in row 2
// receives no play.
TEST_F(CardPlay, AWholeRowActionPlaysOnEveryUnitOfTheRowAndAnAbyssalOneLeavesTheBattle)
{
    ActWith({"Squire", "Squire", "Spark"});
    Stand(2, 0, false);
    GameObject* front = Stand(1, 0, true);
    GameObject* back = Stand(1, 2, true);
    // The third card of the battle, after two units.
    Drag(Card(0), Node(0, 0));
    // The first Squire has already left the hand, so index 0 is now the second one, and after this
    // drag it is Spark.
    Drag(Card(0), Node(2, 0));
    GameObject* card = Card(0);
    // Drops what the two unit plays recorded, so the comparison below starts with Spark's pick-up.
    recorder.Clear();
    HearPlay(card, {"ActionCardPlayed", "ActionCardPlayed1", "CardPlayed3", "SparkPlayed"});
    recorder.Hear<PlayAnimationEvent>(front, "PlayAnimation");
    recorder.Hear<PlayAnimationEvent>(back, "PlayAnimation");
    recorder.Hear(front, "ActionCardPlayedInRow");
    recorder.Hear(back, "ActionCardPlayedInRow");

    Drag(card, Node(1, 2));
    EXPECT_EQ(Seen(), (Strings{"MainSpace:PickedUpCard cardType=1", "Spark:PickedUpCard",
                               "Spark:CardPlayed target=player 1,0", "TestUnit:PlayAnimation animation=SparkHit",
                               "Spark:CardPlayed target=player 1,2", "TestUnit:PlayAnimation animation=SparkHit",
                               "MainSpace:ActionCardPlayed", "MainSpace:ActionCardPlayed1",
                               "TestUnit:ActionCardPlayedInRow", "TestUnit:ActionCardPlayedInRow", "Spark:CardPlayed",
                               "MainSpace:CardPlayed", "MainSpace:CardPlayed3", "MainSpace:SparkPlayed",
                               "MainSpace:DroppedCard", "Spark:DroppedCard"}));
    EXPECT_TRUE(Discard()->cards.empty());
    EXPECT_EQ(ActionCardsPlayed, 1);
    // Kinds are counted apart and together: two units and one action give ActionCardPlayed1 but
    // CardPlayed3. Each of the three cards costs 1, leaving 4 - 3 = 1 mana.
    EXPECT_EQ(manager->unitCardCount, 2);
    EXPECT_EQ(Mana()->mana, 1);
}

TEST_F(CardPlay, ANonTargetingActionPlaysAnywhereOnceOnEachUnitEnemiesFirst)
{
    ActWith({"Rally", "Quake"});
    Stand(0, 0, false);
    Stand(2, 1, false, "ConservedUnit");
    Stand(1, 0, true, "RebirthUnit");
    GameObject* card = Card(0);
    HearPlay(card, {});
    Drag(card, nullptr);
    // These records mix the space's announcement, the card's plain one and the typed plays.
    // Filtering by type leaves one entry per target, in the order in which the units were hit.
    const std::vector<RecordedEvent> plays = recorder.Of("CardPlayed");
    Strings targets;
    for (const RecordedEvent& play : plays)
        if (play.type == "CardPlayedEvent")
            targets.push_back(play.payload);
    EXPECT_EQ(targets, (Strings{"target=enemy 0,0", "target=enemy 2,1", "target=player 1,0"}));
    EXPECT_EQ(Discard()->cards, Strings{"Rally"});

    // Without a NonTargetedAction: one play with no target; abyssal, so no discard.
    card = Card(0);
    // Clearing removes the records but not the listeners, so the space is still heard. The new
    // card needs its own, which HearCard adds.
    recorder.Clear();
    HearCard(card);
    Drag(card, nullptr);
    // One typed play, the card's own announcement and the space's make three.
    EXPECT_EQ(recorder.Of("CardPlayed").size(), 3u);
    // Entries 0 and 1 are the pick-up, heard on the space and on the card, so the play itself
    // comes third.
    EXPECT_EQ(Seen()[2], "Quake:CardPlayed target=null");
    EXPECT_EQ(Discard()->cards, Strings{"Rally"});
    EXPECT_EQ(ActionCardsPlayed, 2);
}

// Calls Execute directly, with no cursor or mana involved, and changes the targets on a card built
// from one archetype. The cases run in order on a shared board, and the player's unit is added or
// removed to suit each. An empty group gives no play, whereas NONE gives one play with a null
// target.
TEST_F(CardPlay, NonTargetedActionTargets)
{
    StartBattle();
    Stand(0, 0, false);
    Stand(1, 1, false);
    struct Case
    {
        NonTargetedAction::Targets targets;
        bool playerUnit;
        Strings expected;
    } cases[] = {
        {NonTargetedAction::ALL_UNITS, true, {"target=enemy 0,0", "target=enemy 1,1", "target=player 0,2"}},
        {NonTargetedAction::ALL_ENEMY_UNITS, true, {"target=enemy 0,0", "target=enemy 1,1"}},
        {NonTargetedAction::ALL_PLAYER_UNITS, false, {}},
        {NonTargetedAction::NONE, true, {"target=null"}},
    };
    GameObject* ally = nullptr;
    for (const Case& test : cases)
    {
        if (test.playerUnit && ally == nullptr)
            ally = Stand(0, 2, true);
        if (!test.playerUnit && ally != nullptr)
        {
            ally->Destroy();
            ally = nullptr;
            // The destroyed unit leaves the board at this update. Without it the unit could still
            // stand there when the case looks for targets.
            Step();
        }
        auto* card = new GameObject(*Archetypes::GetArchetype("Rally"));
        space->AddObject(card);
        Step();
        NonTargetedAction* action = card->GetComponent<NonTargetedAction>();
        action->targets = test.targets;
        recorder.Clear();
        recorder.Hear<CardPlayedEvent>(card, "CardPlayed");
        // The targets are overwritten after the card has started and before it executes, so the
        // value in effect is the one from the table.
        action->Execute();
        Strings seen;
        for (const RecordedEvent& event : recorder.events)
            seen.push_back(event.payload);
        EXPECT_EQ(seen, test.expected) << static_cast<int>(test.targets);
        card->Destroy();
    }
}

TEST_F(CardPlay, ActionEndReturnsTheHeldCardAndDiscardsTheHandLastCardOnTop)
{
    ActWith({"Squire", "Volley", "Rally"});
    GameObject* held = Card(0);
    Press(held);
    ASSERT_EQ(cursor->GetHeldCard(), held);
    Send("EndPlayerTurn");
    ASSERT_TRUE(RunToPhase(PhaseManager::ActionEnd));
    EXPECT_EQ(cursor->GetHeldCard(), nullptr);
    EXPECT_EQ(Hand()->GetCardCount(), 0u);
    // The held Squire first returns to the end, making the hand Volley, Rally, Squire. The hand is
    // then discarded from its last card to its first, which gives Squire, Rally, Volley.
    EXPECT_EQ(Discard()->cards, (Strings{"Squire", "Rally", "Volley"}));
}

// The conditions of a pick-up are tried one at a time: the phase, the card's movable flag, the
// button and an already occupied cursor. The same Volley is refused early on and accepted once the
// phase is right.
TEST_F(CardPlay, TheCursorTakesOneMovableCardOnlyDuringThePlayerActions)
{
    StartBattle();
    ASSERT_TRUE(RunToPhase(PhaseManager::ActionBegin));
    Hand()->AddCard("Squire");
    Hand()->AddCard("Anchor");
    Hand()->AddCard("Volley");
    Step();
    GameObject* card = Hand()->handObject->GetChildren().back();
    Press(card);
    EXPECT_EQ(cursor->GetHeldCard(), nullptr);

    ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));
    // Found by name because the turn's draws have joined the hand in the meantime. The card list
    // contains no Anchor, so there is a single match.
    GameObject* anchor = nullptr;
    for (GameObject* child : Hand()->handObject->GetChildren())
        if (child->GetName() == "Anchor")
            anchor = child;
    ASSERT_NE(anchor, nullptr);
    Press(anchor);
    EXPECT_EQ(cursor->GetHeldCard(), nullptr);
    // Only the left button picks up.
    Press(card, 1);
    EXPECT_EQ(cursor->GetHeldCard(), nullptr);

    Press(card);
    EXPECT_EQ(cursor->GetHeldCard(), card);
    Press(Hand()->handObject->GetChildren().front());
    EXPECT_EQ(cursor->GetHeldCard(), card);
    // The child count shows that the second press added nothing to the cursor, beyond the held
    // pointer being unchanged.
    EXPECT_EQ(cursor->GetOwner()->GetChildren().size(), 1u);

    // A right press on the cursor puts it back at the end of the hand.
    recorder.Hear(space, "DroppedCard");
    recorder.Hear(card, "DroppedCard");
    Press(cursor->GetOwner(), 1);
    EXPECT_EQ(cursor->GetHeldCard(), nullptr);
    EXPECT_EQ(Hand()->handObject->GetChildren().back(), card);
    EXPECT_EQ(recorder.Names(), (Strings{"DroppedCard", "DroppedCard"}));

    // Over an invalid node (an enemy node for a unit card) or none: back too.
    GameObject* unit = Hand()->handObject->GetChildren().front();
    Drag(unit, Node(0, 0, false));
    EXPECT_EQ(unit->GetParentObject(), Hand()->handObject);
    Drag(unit, nullptr);
    EXPECT_EQ(unit->GetParentObject(), Hand()->handObject);
    // None of the returned cards was paid for, so the mana is still the full 4.
    EXPECT_EQ(Mana()->mana, 4);
}

// A swap exchanges the two nodes in the grid and leaves the unit on its own node. The pointers
// taken before it are what make this visible: afterwards origin is found at row 2 and other at row
// 0, while the card's parent is still origin.
TEST_F(CardPlay, APlacedUnitSwapsRowsWithinItsColumnOnly)
{
    ActWith({"Squire"});
    GameObject* card = Card(0);
    Drag(card, Node(0, 1));
    ASSERT_EQ(card->GetParentObject(), Node(0, 1));
    GameObject* origin = Node(0, 1);
    GameObject* other = Node(2, 1);
    Step();

    HearPlay(card, {});
    // Another column: back to its node.
    Drag(card, Node(2, 2));
    EXPECT_EQ(card->GetParentObject(), origin);
    EXPECT_EQ(recorder.Count("SwappedUnits"), 0);

    recorder.Clear();
    Drag(card, other);
    EXPECT_EQ(Seen(), (Strings{"MainSpace:PickedUpCard cardType=3", "Squire:PickedUpCard", "Squire:NodeSwapped",
                               "MainSpace:SwappedUnits", "MainSpace:DroppedCard"}));
    EXPECT_EQ(card->GetParentObject(), origin);
    EXPECT_EQ(Node(2, 1), origin);
    EXPECT_EQ(Node(0, 1), other);
    // The node's own row field must follow the grid, or later lookups and the node itself would
    // disagree about where it is.
    EXPECT_EQ(NodeOf(2, 1)->row, 2);
    EXPECT_NEAR(card->GetComponent<Transform>()->translation.y, origin->GetComponent<Transform>()->translation.y,
                1e-5f);
    // Moving is free: the 1 mana spent is from first playing the Squire.
    EXPECT_EQ(Mana()->mana, 3);

    // Onto its own node: no change, and still announced.
    recorder.Clear();
    Drag(card, origin);
    EXPECT_EQ(Node(2, 1), origin);
    // The count is 1 because the records were cleared just before. A listener for SwappedUnits
    // cannot take the event as proof that two nodes changed places.
    EXPECT_EQ(recorder.Count("SwappedUnits"), 1);

    // A unit taken from an enemy node only goes back to it.
    GameObject* enemy = Stand(1, 1, false);
    recorder.Clear();
    recorder.Hear(space, "SwappedUnits");
    // A player node of its column counts as valid, yet nothing moves.
    Drag(enemy, Node(0, 1));
    EXPECT_EQ(enemy->GetParentObject(), Node(1, 1, false));
    EXPECT_EQ(Node(0, 1), other);
    EXPECT_EQ(recorder.Count("SwappedUnits"), 0);
}

// The limit of ten applies to draws, not to cards given by an event: 10 + 3 = 13, then 16. The
// second round sends the event to the component's object instead of the space, and the result must
// be the same.
TEST_F(CardPlay, AddCardsOnEventPutsItsCardsInTheHandPastTheLimitFromTheSpaceOrItsObject)
{
    ActWith({});
    for (int i = 0; i < 10; ++i)
        Hand()->AddCard("Quake");
    Send("GiveCards");
    Strings names;
    for (GameObject* card : Hand()->handObject->GetChildren())
        names.push_back(card->GetArchetypeName());
    EXPECT_EQ(names.size(), 13u);
    // The new cards are appended behind those already held, in their listed order.
    EXPECT_EQ(Strings(names.end() - 3, names.end()), (Strings{"Squire", "Squire", "Volley"}));
    Send(Object("GiveCards"), new NamedEvent("GiveCards"));
    EXPECT_EQ(Hand()->GetCardCount(), 16u);
    // Its cards were built by the loading screen.
    EXPECT_NE(std::find(loadedArchetypes.begin(), loadedArchetypes.end(), "Volley"), loadedArchetypes.end());
}

// The card starts without a parent, outside hand and deck, and is played through the normal
// payment. It costs 3: with 2 mana the play is refused and the card stays loose, with 3 it lands
// and leaves 0.
TEST_F(CardPlay, PlayCardOnEventPlaysItsCardOnColumnThenRow)
{
    ActWith({});
    GameObject* card = Object("ScriptedSquire");
    recorder.Hear(space, {"InsufficientMana", "ScriptedSquirePlayed"});
    Mana()->mana = 2;
    Send("PlayScripted");
    EXPECT_EQ(recorder.Names(), Strings{"InsufficientMana"});
    EXPECT_EQ(card->GetParentObject(), nullptr);

    Mana()->mana = 3;
    Send(Object("ScriptedPlay"), new NamedEvent("PlayScripted"));
    // The data gives the column first while Node takes the row first, so column 2, row 0 is
    // Node(0, 2).
    EXPECT_EQ(card->GetParentObject(), Node(0, 2));
    EXPECT_EQ(recorder.Count("ScriptedSquirePlayed"), 1);
    EXPECT_EQ(Mana()->mana, 0);
}

TEST_F(CardPlay, PlayCardOnEventLogsANodeOutsideTheGridOrAMissingCardAndPlaysNothing)
{
    ActWith({});
    recorder.Hear(space, "CardPlayed");
    LogCapture capture(3);
    Send("PlayOffGrid");
    Send("PlayMissing");
    const std::string log = capture.Text();
    EXPECT_NE(log.find("PlayCardOnEvent: no player node at column 0, row 3 for \"ScriptedSquire\"."), std::string::npos)
        << log;
    EXPECT_NE(log.find("PlayCardOnEvent: no card object \"Nobody\""), std::string::npos) << log;
    EXPECT_EQ(recorder.Count("CardPlayed"), 0);
    // Both faults are caught before payment, so the mana is untouched.
    EXPECT_EQ(Mana()->mana, 4);
}

// Needing a node depends on the card type: a unit and a targeting action are refused without one,
// a non-targeting action is not. The refusals leave the hand as it was, so the indices 0, 1 and 2
// stay valid from call to call.
TEST_F(CardPlay, PlayCardWithoutACardOrWithoutTheTargetItNeedsLogsAndDoesNothing)
{
    ActWith({"Squire", "Volley", "Rally"});
    recorder.Hear(space, {"CardPlayed", "InsufficientMana"});
    LogCapture capture(3);
    manager->PlayCard(nullptr, NodeOf(0, 0));
    manager->PlayCard(Card(0), nullptr);
    manager->PlayCard(Card(1), nullptr);
    const std::string log = capture.Text();
    EXPECT_NE(log.find("CardManager::PlayCard was given no card."), std::string::npos) << log;
    EXPECT_NE(log.find("\"Squire\" needs a node to be played on."), std::string::npos) << log;
    EXPECT_NE(log.find("\"Volley\" needs a node to be played on."), std::string::npos) << log;
    // Also shows that the missing node is reported instead of InsufficientMana, not alongside it.
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(Mana()->mana, 4);
    EXPECT_EQ(Hand()->GetCardCount(), 3u);
    // A card played without a target needs none.
    manager->PlayCard(Card(2), nullptr);
    EXPECT_EQ(recorder.Count("CardPlayed"), 1);
}

// A unit already on the board needs no node to be played. The general announcements are sent, but
// the count stays at 0, hence CardPlayed0, and UnitCardPlayed is absent.
TEST_F(CardPlay, APlacedUnitPlayedAgainPaysAndCountsNothing)
{
    ActWith({});
    GameObject* unit = Stand(0, 0, true);
    recorder.Hear(space, {"CardPlayed", "CardPlayed0", "TestUnitPlayed", "UnitCardPlayed"});
    manager->PlayCard(unit, nullptr);
    EXPECT_EQ(recorder.Names(), (Strings{"CardPlayed", "CardPlayed0", "TestUnitPlayed"}));
    EXPECT_EQ(Mana()->mana, 4);
}

TEST_F(CardPlay, AlertOnStatsSpeaksOnlyBeforeAnyActionCard)
{
    for (int played : {0, 1})
    {
        // Set before the object is added, since the component looks at the counter during the
        // update that follows.
        ActionCardsPlayed = played;
        auto* banner = new GameObject(*Archetypes::GetArchetype("AlertBanner"));
        recorder.Clear();
        // Listening begins before the object joins the space, so an event sent as it starts is not
        // missed.
        recorder.Hear(banner, "NoActionCardsYet");
        space->AddObject(banner);
        Step();
        EXPECT_EQ(recorder.Count("NoActionCardsYet"), played == 0 ? 1 : 0) << played;
    }
}

TEST_F(CardPlay, IndividualCardDisplayGivesItsSpriteItsAlpha)
{
    auto* backdrop = new GameObject(*Archetypes::GetArchetype("Backdrop"));
    space->AddObject(backdrop);
    Step();
    // Comparing the whole tint also catches a display that alters the colour while setting the
    // alpha of 0.4.
    EXPECT_EQ(backdrop->GetComponent<Sprite>()->tint, glm::vec4(1.0f, 0.5f, 0.5f, 0.4f));
    const IndividualCardDisplay* display = backdrop->GetComponent<IndividualCardDisplay>();
    EXPECT_EQ(display->localTrans, glm::vec2(0.5f, 0.25f));
}

TEST_F(CardPlay, RebirthPutsTheCardIntoTheCardManagersDeck)
{
    StartBattle();
    ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));
    GameObject* unit = Stand(0, 0, true, "RebirthUnit");
    const std::size_t before = manager->deck->cards.size();
    // More damage than the unit can survive. Its death is dealt with by the following update,
    // after which the unit pointer is not used again.
    unit->GetComponent<UnitBehavior>()->ChangeHealth(-100);
    Step();
    // RebirthUnit does not occur in the card list, so finding the name in the deck can only come
    // from this return.
    EXPECT_EQ(manager->deck->cards.size(), before + 1);
    EXPECT_NE(std::find(manager->deck->cards.begin(), manager->deck->cards.end(), "RebirthUnit"),
              manager->deck->cards.end());
}

// Card lists: one name a line, chosen with "appendsFromLast" from the last list's path.
class CardLists : public BattleTest
{
protected:
    // Builds a manager that belongs to no object and runs nothing but the loading step, so no
    // battle is needed. The caller owns it. The path used is left in PreviousCardListPath, which
    // is shared between managers and thus carries over to the next load.
    std::unique_ptr<CardManager> Read(const Strings& paths, bool appends)
    {
        auto manager = std::make_unique<CardManager>();
        manager->cardListPaths = paths;
        manager->appendsFromLast = appends;
        manager->LoadCardList();
        return manager;
    }
};

TEST_F(CardLists, AppendsFromLastBuildsOnThePreviousPath)
{
    // The text goes in before the extension: "Lists/Base.txt" with "_2" gives "Lists/Base_2.txt".
    EXPECT_EQ(CardManager::AppendedPath("Lists/Base.txt", "_2"), "Lists/Base_2.txt");
    EXPECT_EQ(CardManager::AppendedPath("X/Level.txt", "B"), "X/LevelB.txt");

    PreviousCardListPath = "Assets/CardLists/Card.txt";
    std::unique_ptr<CardManager> manager = Read({"Play"}, true);
    // The new path replaces the old one, so a further appending load would build on CardPlay.txt
    // rather than Card.txt.
    EXPECT_EQ(PreviousCardListPath, "Assets/CardLists/CardPlay.txt");
    EXPECT_EQ(manager->cardList, kCardList);
}

// Both previous paths, of zero and three characters, are shorter than the four of ".txt", so there
// is no place to insert anything. The entry is then used as the path itself and gets the extension
// added.
TEST_F(CardLists, AppendsFromLastWithAShortPreviousPathWarnsAndUsesTheEntry)
{
    for (const char* previous : {"", "a.t"})
    {
        PreviousCardListPath = previous;
        LogCapture capture(2);
        std::unique_ptr<CardManager> manager = Read({"Assets/CardLists/CardPlay"}, true);
        EXPECT_EQ(PreviousCardListPath, "Assets/CardLists/CardPlay.txt");
        EXPECT_EQ(manager->cardList, kCardList);
        EXPECT_NE(capture.Text().find("shorter than its extension"), std::string::npos) << capture.Text();
    }
}

TEST_F(CardLists, ABlankLineIsLoggedAndSkipped)
{
    LogCapture capture(3);
    std::unique_ptr<CardManager> manager = Read({"Assets/CardLists/Blanks.txt"}, false);
    EXPECT_EQ(manager->cardList, (Strings{"Squire", "Volley", "Rally"}));
    for (const char* line : {"line 2;", "line 4;"})
        EXPECT_NE(capture.Text().find(
                      std::string("The card list \"Assets/CardLists/Blanks.txt\" has no card name on ") + line),
                  std::string::npos)
            << capture.Text();
}

TEST_F(CardLists, AnUnreadableListLeavesTheCardListEmptyQuietly)
{
    LogCapture capture(2);
    std::unique_ptr<CardManager> manager = Read({"Assets/CardLists/Missing.txt"}, false);
    EXPECT_TRUE(manager->cardList.empty());
    // The path is remembered even though nothing could be read from it, so a later appending load
    // builds on the missing file's name.
    EXPECT_EQ(PreviousCardListPath, "Assets/CardLists/Missing.txt");
    EXPECT_EQ(capture.Text(), "");
}

} // namespace
} // namespace Halvern::Testing
