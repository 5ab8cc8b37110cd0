#pragma once

#include "CardPile.h"

namespace Halvern
{

// The battle's draw pile, on the space object "Deck"; freshly seeded in every run.
class Deck : public CardPile
{
public:
    Deck();
    Deck(const Deck& other);
    ~Deck() override;

    Component* Clone() const override;
};

} // namespace Halvern
