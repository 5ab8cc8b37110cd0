/*
 * Gives CardPile a name, a seed string and a copy of this type.
 */
#include "Deck.h"

namespace Halvern
{

Deck::Deck() : CardPile("Deck", "Random Seed") {}

Deck::Deck(const Deck& other) : CardPile(other) {}

Deck::~Deck() = default;

Component* Deck::Clone() const
{
    return new Deck(*this);
}

} // namespace Halvern
