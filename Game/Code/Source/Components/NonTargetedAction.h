#pragma once

#include "Component.h"
#include "EnumNames.h"

#include <vector>

namespace Halvern
{

class Battlefield;
class UnitBehavior;

// Plays a card without a target once on each unit of a chosen side: the card object
// hears one CardPlayedEvent per unit, so its action components act on each in turn.
class NonTargetedAction : public Component
{
public:
    enum Targets
    {
        ALL_PLAYER_UNITS = 0,
        ALL_ENEMY_UNITS = 1,
        ALL_UNITS = 2, // the enemy units, then the player units
        NONE = 3,      // one play with no target
    };

    NonTargetedAction();
    // The targets; the battlefield link starts null.
    NonTargetedAction(const NonTargetedAction& other);
    ~NonTargetedAction() override;

    // Finds the space's Battlefield; an object "Battlefield" without one throws.
    void Init() override;
    Component* Clone() const override;

    void Execute();
    // One CardPlayedEvent on each unit's node to the card, then the card's animation
    // on the unit.
    void PlayOnUnits(const std::vector<UnitBehavior*>& units);

    Targets targets = NONE;
    Battlefield* battlefield = nullptr;

private:
    // Looked up again when missing: the boss plays cards before their Init has run.
    Battlefield* FindBattlefield();
};

template <>
struct EnumNames<NonTargetedAction::Targets>
{
    static constexpr const char* typeName = "enum Halvern::NonTargetedAction::Targets";
    static constexpr EnumName<NonTargetedAction::Targets> names[] = {
        HV_ENUM_NAME(NonTargetedAction, ALL_PLAYER_UNITS), HV_ENUM_NAME(NonTargetedAction, ALL_ENEMY_UNITS),
        HV_ENUM_NAME(NonTargetedAction, ALL_UNITS), HV_ENUM_NAME(NonTargetedAction, NONE)};
};

} // namespace Halvern
