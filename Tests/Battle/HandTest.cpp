/*
 * Checks where PlayerHand puts its cards, how wide it spaces them and what adding and removing
 * cards returns. The first tests build a hand outside any space, add plain card objects as
 * children, call LayOutCards directly and read the positions back from the transforms. The later
 * ones use the hand of a running battle, where cards come from archetypes through AddCard and
 * stepping frames does the layout and the clean-up. The spacing is state that the hand keeps
 * between layouts, so a test that needs it measured afresh needs a new hand.
 */
#include "BattleFixture.h"

#include "Archetypes.h"
#include "DataFiles.h"
#include "PlayerHand.h"
#include "Random.h"
#include "Transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Halvern::Testing
{
namespace
{

// A hand object in no space, with cards of the given world widths.
struct DetachedHand
{
    // Init is called by hand because no space starts this object. The hand stands at x = 2, so a
    // layout centred on the hand instead of on the world would show in the expected positions.
    DetachedHand()
    {
        object->AddComponent(new Transform({2.0f, -3.0f}, {1.0f, 1.0f}, 0.0f, -1.0f));
        object->AddComponent(hand);
        hand->Init();
    }
    // Deleting the object is enough: the cards are its children and the hand is a component on it.
    ~DetachedHand() { GameObject::DeleteTree(object); }

    // The card starts at (7, 7), far from any expected place, so a coordinate that the layout
    // fails to write is noticed. Nothing is laid out here; the caller does that once its cards are
    // in.
    GameObject* Add(float width)
    {
        auto* card = new GameObject("Card");
        card->AddComponent(new Transform({7.0f, 7.0f}, {width, 0.7f}, 0.0f, -1.0f));
        object->AddChild(card);
        return card;
    }
    std::vector<float> Xs() const
    {
        std::vector<float> xs;
        for (GameObject* card : object->GetChildren())
            xs.push_back(card->GetComponent<Transform>()->translation.x);
        return xs;
    }

    GameObject* object = new GameObject("PlayerHand");
    PlayerHand* hand = new PlayerHand();
};

void ExpectXs(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // A failed ASSERT leaves only this helper, which is enough to keep the loop from indexing past
    // the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "card " << i;
}

TEST(PlayerHandLayout, CardsSpreadFromTheWorldCentreAtTheSpacingOfTheFirstCard)
{
    struct Case
    {
        const char* what;
        std::vector<float> widths;
        float spacing;
        std::vector<float> xs;
    };
    // The spacing is 1.1 times the first card's width, 0.5 x 1.1 = 0.55. Four cards then start at
    // -1.5 x 0.55 = -0.825, and the wider later ones change nothing. A first width of 0 gives
    // spacing 0, which stacks the cards at x = 0.
    const Case cases[] = {
        {"one card", {0.5f}, 0.55f, {0.0f}},
        {"three cards of width 0.5", {0.5f, 0.5f, 0.5f}, 0.55f, {-0.55f, 0.0f, 0.55f}},
        {"wider later cards", {0.5f, 0.9f, 1.3f, 0.9f}, 0.55f, {-0.825f, -0.275f, 0.275f, 0.825f}},
        {"a first card of no width", {0.0f, 0.5f}, 0.0f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new hand for each case, since a spacing measured in one would be kept in the next.
        DetachedHand hand;
        for (float width : c.widths)
            hand.Add(width);
        hand.hand->LayOutCards();
        EXPECT_FLOAT_EQ(hand.hand->cardSpacing, c.spacing);
        ExpectXs(hand.Xs(), c.xs);
        for (GameObject* card : hand.object->GetChildren())
        {
            const Transform* transform = card->GetComponent<Transform>();
            EXPECT_FLOAT_EQ(transform->translation.y, -3.0f) << "the hand's y";
            EXPECT_FLOAT_EQ(transform->localZPos, -0.01f);
            EXPECT_FLOAT_EQ(transform->scale.y, 0.7f) << "scale is left alone";
        }
    }
}

TEST(PlayerHandLayout, TheSpacingIsMeasuredAgainOnlyWhileItIsZero)
{
    DetachedHand hand;
    GameObject* flat = hand.Add(0.0f);
    hand.hand->LayOutCards();
    EXPECT_EQ(hand.hand->cardSpacing, 0.0f);

    // With the flat card gone the 0.5 card comes first, so the next layout measures 0.55; the card
    // of width 2.0 behind it has no say.
    hand.object->DetachChild(flat);
    GameObject::DeleteTree(flat);
    hand.Add(0.5f);
    hand.Add(2.0f);
    hand.hand->LayOutCards();
    EXPECT_FLOAT_EQ(hand.hand->cardSpacing, 0.55f);
    ExpectXs(hand.Xs(), {-0.275f, 0.275f});

    // Measured once: a wider first card later keeps the spacing.
    GameObject* narrow = hand.object->GetChildren().front();
    hand.object->DetachChild(narrow);
    GameObject::DeleteTree(narrow);
    // The first card is now 2.0 wide and would give 2.2 if it were measured again.
    hand.hand->LayOutCards();
    EXPECT_FLOAT_EQ(hand.hand->cardSpacing, 0.55f);
}

TEST(PlayerHandLayout, TheHandHasNoLimitOfItsOwnAndAnEmptyHandGivesNothing)
{
    DetachedHand hand;
    EXPECT_EQ(hand.hand->GetCardCount(), 0u);
    EXPECT_EQ(hand.hand->RemoveFirstCard(), "");
    EXPECT_EQ(hand.hand->RemoveRandomCard(), "");
    // An empty hand has no first card to measure, and the layout has to cope with that.
    hand.hand->LayOutCards();

    for (int i = 0; i < 12; ++i)
        hand.Add(0.5f);
    EXPECT_EQ(hand.hand->GetCardCount(), 12u);
    hand.hand->LayOutCards();
    // The outermost of twelve cards lie (12 - 1) / 2 = 5.5 spacings from the centre, at -3.025 and
    // 3.025.
    EXPECT_NEAR(hand.Xs().front(), -0.55f * 5.5f, 1e-5f);
    EXPECT_NEAR(hand.Xs().back(), 0.55f * 5.5f, 1e-5f);
    // A hand outside any space deletes what it takes out.
    EXPECT_EQ(hand.hand->RemoveFirstCard(), "");
    EXPECT_EQ(hand.hand->GetCardCount(), 11u);
}

class HandInBattle : public BattleTest
{};

TEST_F(HandInBattle, CardsAreArchetypeCopiesInTheSpaceLaidOutEveryFrame)
{
    PlayerHand* hand = Hand();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->handObject, Object("PlayerHand"));
    hand->AddCard("Ranger");
    hand->AddCard("Titan");
    hand->AddCard("Ranger");
    ASSERT_EQ(hand->GetCardCount(), 3u);
    GameObject* first = hand->handObject->GetChildren()[0];
    EXPECT_EQ(first->GetArchetypeName(), "Ranger");
    EXPECT_EQ(first->GetParentObject(), hand->handObject);
    EXPECT_EQ(first->GetChildren().size(), 1u) << "the face came along";
    // No frame has run since the cards went in, so adding them must already have measured the
    // spacing.
    EXPECT_FLOAT_EQ(hand->cardSpacing, 0.55f);

    // An unknown archetype throws before the hand changes, so the count below stays at three.
    EXPECT_THROW(hand->AddCard("Nobody"), std::runtime_error);
    EXPECT_EQ(hand->GetCardCount(), 3u);

    // The game cursor returning a card puts it back as the last child; the next
    // frame lays it out at the right end, once the battle runs.
    StartBattle();
    Step();
    EXPECT_EQ(space->FindObject("Titan"), hand->handObject->GetChildren()[1]) << "active in the space";
    // Holding takes the card out of the hand's children, which leaves Titan first; that is why
    // RemoveFirstCard returns Titan further down.
    GameObject* held = HoldCard(0);
    ASSERT_EQ(held, first);
    EXPECT_EQ(hand->GetCardCount(), 2u);
    DropCard();
    Step();
    ASSERT_EQ(hand->handObject->GetChildren().back(), first);
    EXPECT_NEAR(first->GetComponent<Transform>()->translation.x, 0.55f, 1e-5f);
    EXPECT_NEAR(first->GetComponent<Transform>()->translation.y, -3.5f, 1e-5f);

    EXPECT_EQ(hand->RemoveFirstCard(), "Titan");
    EXPECT_EQ(hand->GetCardCount(), 2u);
    // The removed card is only marked as destroyed; the space drops it during the next step, so
    // the lookup has to come after it.
    Step();
    EXPECT_EQ(space->FindObject("Titan"), nullptr) << "destroyed, and removed by the space";
}

TEST_F(HandInBattle, ARandomRemovalTakesTheCardTheSeededGeneratorPicks)
{
    PlayerHand* hand = Hand();
    const char* names[] = {"Ranger", "Titan", "Spark", "Anchor", "Flat"};
    for (const char* name : names)
        hand->AddCard(name);
    for (std::uint32_t seed : {11u, 12u, 13u, 14u})
    {
        const std::size_t count = hand->GetCardCount();
        std::vector<std::string> before;
        for (GameObject* card : hand->handObject->GetChildren())
            before.push_back(card->GetArchetypeName());
        // Restarting the counter twice gives this picker and the generator used by the removal the
        // same seed. The picker therefore foretells the index, from 0 to count - 1, into the names
        // copied before the hand changes.
        UseSeeds(seed);
        Random picker("Random Seed");
        const unsigned expected = picker.Range(0, count - 1);
        UseSeeds(seed);
        EXPECT_EQ(hand->RemoveRandomCard(), before[expected]) << seed;
        EXPECT_EQ(hand->GetCardCount(), count - 1);
    }
    // Four removals from five cards leave one, which every seed must pick; after that the hand is
    // empty and gives an empty name.
    ASSERT_EQ(hand->GetCardCount(), 1u);
    const std::string last = hand->handObject->GetChildren()[0]->GetArchetypeName();
    EXPECT_EQ(hand->RemoveRandomCard(), last);
    EXPECT_EQ(hand->RemoveRandomCard(), "");
}

} // namespace
} // namespace Halvern::Testing
