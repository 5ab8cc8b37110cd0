#pragma once

#include "Component.h"

namespace Halvern
{

class CardPlayedEvent;

// An action card that finishes off a unit missing at least `executeRange` health and
// otherwise deals `executeRange`; the boss only ever takes `executeRange`.
class ActionCardExecute : public Component
{
public:
    ActionCardExecute();
    ActionCardExecute(const ActionCardExecute& other);
    ~ActionCardExecute() override;

    // Hears the card's CardPlayedEvent.
    void Init() override;
    Component* Clone() const override;

    void OnCardPlayed(const CardPlayedEvent* event);

    int executeRange = 0; // 0: the card does nothing
};

} // namespace Halvern
