#pragma once

#include "CardPile.h"

namespace Halvern
{

// The battle's discard pile, on the space object "DiscardPile"; freshly seeded in every run.
class DiscardPile : public CardPile
{
public:
    DiscardPile();
    DiscardPile(const DiscardPile& other);
    ~DiscardPile() override;

    Component* Clone() const override;
};

} // namespace Halvern
