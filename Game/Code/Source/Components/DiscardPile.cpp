/*
 * Hands its own name and a seed string to CardPile, and clones as its own type.
 */
#include "DiscardPile.h"

namespace Halvern
{

DiscardPile::DiscardPile() : CardPile("DiscardPile", "Random Seed") {}

DiscardPile::DiscardPile(const DiscardPile& other) : CardPile(other) {}

DiscardPile::~DiscardPile() = default;

Component* DiscardPile::Clone() const
{
    return new DiscardPile(*this);
}

} // namespace Halvern
