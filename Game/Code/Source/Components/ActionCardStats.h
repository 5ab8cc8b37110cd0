#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class CardPlayedEvent;
class UnitBehavior;

// An action card that sets or changes a unit's attack and health, then damages and
// heals it.
class ActionCardStats : public Component
{
public:
    ActionCardStats();
    ActionCardStats(const ActionCardStats& other);
    ~ActionCardStats() override;

    // Hears the card's CardPlayedEvent.
    void Init() override;
    Component* Clone() const override;

    // Hardset attack, hardset health, attack change, maximum health change, damage,
    // healing, in that order, on the unit of the target node.
    void OnCardPlayed(const CardPlayedEvent* event);
    void Apply(UnitBehavior& unit) const;

    int damage = 0;
    // With damageMax above damage (and above 0) the damage is drawn from the range.
    int damageMax = 0;
    int healing = 0;
    int changeAttack = 0;
    int changeMaxHealth = 0;
    int hardsetAttack = -1; // -1: not set
    int hardsetHealth = -1; // -1: not set
    bool laser = false;
    std::string buffVFXName = "Basic Buff VFX 1";

private:
    void RegisterFields();
    // The amount of the damage step; 0 for none.
    int DamageAmount() const;
};

} // namespace Halvern
