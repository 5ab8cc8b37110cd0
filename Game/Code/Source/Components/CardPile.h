#pragma once

#include "Component.h"
#include "Random.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Halvern
{

// An ordered pile of card archetype names with a generator of its own; index 0 is
// the top. The base of the deck and the discard pile; not a component of its own.
class CardPile : public Component
{
public:
    CardPile(const std::string& name, const std::string& seedText);
    // The names and the whole generator, so a copy shuffles as the original would.
    CardPile(const CardPile& other);
    ~CardPile() override;

    // Forward Fisher-Yates with the pile's own generator.
    void Shuffle();
    // The name gets that index; an index at or past the end puts it at the bottom.
    void InsertCard(const std::string& cardName, std::uint32_t index);
    // Removes and returns the top name; "" from an empty pile.
    std::string TakeTopCard();

    std::vector<std::string> cards;
    Random random;
};

} // namespace Halvern
