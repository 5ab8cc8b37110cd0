#pragma once

#include "Component.h"

namespace Halvern
{

class CardPlayedEvent;

// An action card that changes mana, draws and discards, whatever it was played on.
class ActionCardUtility : public Component
{
public:
    ActionCardUtility();
    ActionCardUtility(const ActionCardUtility& other);
    ~ActionCardUtility() override;

    // Hears the card's CardPlayedEvent.
    void Init() override;
    Component* Clone() const override;

    // Mana first, then the draws, then the discards (which may take a card just drawn).
    void OnCardPlayed(const CardPlayedEvent* event);

    int manaChange = 0;
    int cardDraw = 0;
    int cardDiscard = 0;

private:
    void RegisterFields();
};

} // namespace Halvern
