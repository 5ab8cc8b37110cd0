#pragma once

#include "Component.h"

namespace Halvern
{

class CardPlayedEvent;
class NamedEvent;
class UnitBehavior;

// An action card that gives a unit Acid, Gravity and Shock, takes its Lightspeed or
// reprograms it.
class ActionCardDebuffs : public Component
{
public:
    ActionCardDebuffs();
    ActionCardDebuffs(const ActionCardDebuffs& other);
    ~ActionCardDebuffs() override;

    // Hears the card's CardPlayedEvent and its effect query.
    void Init() override;
    Component* Clone() const override;

    void OnCardPlayed(const CardPlayedEvent* event);
    // Reprogramming comes last, so it strips what the card's other steps gave too.
    void Apply(UnitBehavior& unit) const;
    // One record per debuff; Shock before Gravity, both with their icons.
    void OnQueryEffectsData(const NamedEvent* event);

    int addAcid = 0;
    int addGravity = 0;
    int addShock = 0;
    bool removeLightspeed = false;
    bool reprogram = false;

private:
    void RegisterFields();
};

} // namespace Halvern
