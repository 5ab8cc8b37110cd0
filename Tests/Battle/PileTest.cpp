/*
 * Checks the card piles through Deck and DiscardPile: taking, inserting, shuffling and cloning.
 * Each test writes a pile's cards vector directly, index 0 being the top, and then compares names.
 * The shuffle tests rest on each pile holding its own random state, which a clone takes over and a
 * newly built pile does not share.
 */
#include "Deck.h"
#include "DiscardPile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Halvern
{
namespace
{

using Strings = std::vector<std::string>;

// The names differ from one another, so a lost or doubled card shows in a comparison. A count of 0
// gives an empty list.
Strings Numbered(int count)
{
    Strings names;
    for (int i = 0; i < count; ++i)
        names.push_back("Card" + std::to_string(i));
    return names;
}

// Works on its own copy, so the pile keeps its order. The sort is by text, Card10 before Card2,
// which does no harm as both sides are sorted alike.
Strings Sorted(Strings names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CardPile, TakingFromAnEmptyPileGivesNothing)
{
    Deck deck;
    EXPECT_EQ(deck.TakeTopCard(), "");
    EXPECT_TRUE(deck.cards.empty());
    deck.cards = {"A", "B"};
    EXPECT_EQ(deck.TakeTopCard(), "A");
    EXPECT_EQ(deck.TakeTopCard(), "B");
    EXPECT_EQ(deck.TakeTopCard(), "");
}

TEST(CardPile, InsertPutsTheNameAtItsIndexOrAtTheBottom)
{
    struct Case
    {
        Strings before;
        std::uint32_t index;
        Strings after;
    };
    // An index equal to the size, 3 here, and one beyond it both mean the bottom. The last row
    // uses the largest 32-bit value, where adding one would wrap to 0.
    const Case cases[] = {
        {{}, 0, {"X"}},
        {{}, 5, {"X"}},
        {{"A", "B", "C"}, 0, {"X", "A", "B", "C"}},
        {{"A", "B", "C"}, 1, {"A", "X", "B", "C"}},
        {{"A", "B", "C"}, 3, {"A", "B", "C", "X"}},
        {{"A", "B", "C"}, 7, {"A", "B", "C", "X"}},
        {{"A", "B", "C"}, 4294967295u, {"A", "B", "C", "X"}},
    };
    for (const Case& c : cases)
    {
        DiscardPile pile;
        pile.cards = c.before;
        pile.InsertCard("X", c.index);
        EXPECT_EQ(pile.cards, c.after) << c.index;
    }
}

TEST(CardPile, ShuffleKeepsEveryCard)
{
    for (int count : {0, 1, 2, 20})
    {
        Deck deck;
        deck.cards = Numbered(count);
        for (int round = 0; round < 5; ++round)
        {
            deck.Shuffle();
            ASSERT_EQ(Sorted(deck.cards), Sorted(Numbered(count))) << count;
        }
        // With no card or one there is only one order to end in.
        if (count < 2)
        {
            EXPECT_EQ(deck.cards, Numbered(count));
        }
    }
    // Two cards take both orders over many shuffles.
    Deck pair;
    pair.cards = {"A", "B"};
    bool swapped = false, kept = false;
    for (int round = 0; round < 64; ++round)
    {
        pair.Shuffle();
        (pair.cards.front() == "A" ? kept : swapped) = true;
    }
    EXPECT_TRUE(swapped && kept);
}

TEST(CardPile, ACloneShufflesInTheSameOrderAsItsOriginal)
{
    Deck deck;
    deck.cards = Numbered(20);
    // Shuffled once before cloning, so the clone must carry on from a generator already used.
    deck.Shuffle();
    std::unique_ptr<Component> copy(deck.Clone());
    auto* clone = dynamic_cast<Deck*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "Deck");
    EXPECT_EQ(clone->random.seed, deck.random.seed);
    for (int round = 0; round < 3; ++round)
    {
        deck.Shuffle();
        clone->Shuffle();
        EXPECT_EQ(clone->cards, deck.cards);
    }

    DiscardPile discard;
    discard.cards = Numbered(20);
    std::unique_ptr<Component> discardCopy(discard.Clone());
    auto* discardClone = dynamic_cast<DiscardPile*>(discardCopy.get());
    ASSERT_NE(discardClone, nullptr);
    discard.Shuffle();
    discardClone->Shuffle();
    EXPECT_EQ(discardClone->cards, discard.cards);
}

TEST(CardPile, PilesBuiltTogetherShuffleDifferently)
{
    Deck first;
    Deck second;
    DiscardPile third;
    EXPECT_NE(first.random.seed, second.random.seed);
    // All start from the same order, so only the shuffles can make them differ.
    first.cards = second.cards = third.cards = Numbered(20);
    first.Shuffle();
    second.Shuffle();
    third.Shuffle();
    EXPECT_NE(first.cards, second.cards);
    EXPECT_NE(first.cards, third.cards);
}

} // namespace
} // namespace Halvern
