/*
 * Keeps an ordered list of card names that is filled at any position, emptied from the front and
 * shuffled in place.
 */
#include "CardPile.h"

#include <utility>

namespace Halvern
{

CardPile::CardPile(const std::string& name, const std::string& seedText) : Component(name), random(seedText) {}

CardPile::CardPile(const CardPile& other) : Component(other), cards(other.cards), random(other.random) {}

CardPile::~CardPile() = default;

void CardPile::Shuffle()
{
    const std::size_t count = cards.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        // Position i takes a card from i to the end, inclusive. An empty pile skips the loop, so
        // count - 1 cannot wrap around.
        const std::size_t j = random.Range(i, count - 1);
        if (j != i)
            std::swap(cards[i], cards[j]);
    }
}

void CardPile::InsertCard(const std::string& cardName, std::uint32_t index)
{
    if (index >= cards.size())
        cards.push_back(cardName);
    else
        cards.insert(cards.begin() + index, cardName);
}

// CardManager::DrawCard reads the empty name as a deck that has run out.
std::string CardPile::TakeTopCard()
{
    if (cards.empty())
        return std::string();
    std::string top = std::move(cards.front());
    cards.erase(cards.begin());
    return top;
}

} // namespace Halvern
