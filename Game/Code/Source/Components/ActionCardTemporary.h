#pragma once

#include "Component.h"

namespace Halvern
{

class CardPlayedEvent;
class NamedEvent;

// An action card that gives a unit bonuses for this turn only: attack, extra attacks,
// Lightspeed and Piercing, all taken back when the next turn's actions begin.
class ActionCardTemporary : public Component
{
public:
    ActionCardTemporary();
    ActionCardTemporary(const ActionCardTemporary& other);
    ~ActionCardTemporary() override;

    // Hears the card's CardPlayedEvent and its effect query.
    void Init() override;
    Component* Clone() const override;

    void OnCardPlayed(const CardPlayedEvent* event);
    // Striker, Lightspeed and Piercing records; the attack bonus has none.
    void OnQueryEffectsData(const NamedEvent* event);

    int tempAttack = 0;
    int tempStriker = 0;
    bool tempLightspeed = false;
    bool tempPiercing = false;

private:
    void RegisterFields();
};

} // namespace Halvern
