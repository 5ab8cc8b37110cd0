#pragma once

#include "Component.h"

namespace Halvern
{

class CardPlayedEvent;
class NamedEvent;
class UnitBehavior;

// An action card that grants a unit Growth and Starlight stacks and keywords.
class ActionCardBuffs : public Component
{
public:
    ActionCardBuffs();
    ActionCardBuffs(const ActionCardBuffs& other);
    ~ActionCardBuffs() override;

    // Hears the card's CardPlayedEvent and its effect query.
    void Init() override;
    Component* Clone() const override;

    void OnCardPlayed(const CardPlayedEvent* event);
    void Apply(UnitBehavior& unit) const;
    // One record per grant, in the card's own order (Unbreakable with its icon).
    void OnQueryEffectsData(const NamedEvent* event);

    int addGrowth = 0;
    int addStarlight = 0;
    int addUnbreakable = 0;
    int addStriker = 0; // the unit's attacks per turn stay within 1 to 3
    bool lightspeed = false;
    bool piercing = false;
    bool ranged = false;
    bool conservation = false;

private:
    void RegisterFields();
};

} // namespace Halvern
