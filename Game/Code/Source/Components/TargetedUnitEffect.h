#pragma once

#include "EnumNames.h"
#include "UnitVFXEffect.h"

#include <string>
#include <vector>

namespace Halvern
{

class Battlefield;
class Event;
class NamedEvent;
class UnitAttackEvent;
class UnitBehavior;

// Base of the effects that, when their trigger fires, choose units on the battlefield
// and change each of them. Which units is `target`, relative to the side of the
// owner's node; what the change is belongs to the kinds, when it fires to the leaves.
class TargetedUnitEffect : public UnitVFXEffect
{
public:
    enum Targets
    {
        OPPOSING_UNIT_FRONTONLY = 0,
        OPPOSING_UNIT = 1,
        ALL_ENEMIES = 2,
        ENEMY_ROW = 3,
        ENEMY_COLUMN = 4,
        RANDOM_ENEMY = 5,
        FRONT_ALLY = 6,
        ALL_ALLIES = 7,
        ALLY_ROW = 8,
        ALLY_COLUMN = 9,
        RANDOM_ALLY = 10,
        SELF = 11,
    };

    enum TriggerType
    {
        FIGHTER = 0,
        MEMENTO = 1,
        REACTION = 2,
        RETALIATE = 3,
        UNDEFEATED = 4,
    };

    explicit TargetedUnitEffect(const std::string& name);
    // Data and trigger family; not the preview flag or the cached links.
    TargetedUnitEffect(const TargetedUnitEffect& other);
    ~TargetedUnitEffect() override;

    // Caches the unit and the battlefield and follows the preview; with `connectQuery`
    // also answers the effect-list query.
    virtual void InitEffect(bool connectQuery);
    // The trigger description of the family; the Buff and Debuff kinds add their own.
    virtual void OnQueryEffectsData(const NamedEvent* event);
    // The kind's change to one chosen unit.
    virtual void ApplyEffect(UnitBehavior* target) = 0;

    // Connects the family's trigger event; each leaf calls it last in its Init.
    void ConnectTrigger();
    // Chooses the units by `target` and applies the effect to each; only for a unit
    // standing on the battlefield, and alive unless the trigger is its death.
    void Trigger();
    // The units `target` names, in order; empty off the board.
    std::vector<UnitBehavior*> ChooseTargets() const;

    void OnStartSimulation(const NamedEvent* event);
    void OnEndSimulation(const NamedEvent* event);
    // The trigger's contents are not read.
    template <typename T>
    void OnTriggerEvent(const T* event)
    {
        (void)event;
        Trigger();
    }
    // With `alwaysTargetsAttacker` the attacker itself takes the effect.
    void OnAttackedByUnit(const UnitAttackEvent* event);

    // Whether a kind adds records of its own after the trigger's.
    static constexpr bool kOwnRecords = false;

    Targets target = OPPOSING_UNIT_FRONTONLY;
    bool simulating = false;
    TriggerType triggerType = FIGHTER;
    // Only the Retaliate leaves that choose units read it from data.
    bool alwaysTargetsAttacker = false;
    UnitBehavior* unit = nullptr;
    Battlefield* battlefield = nullptr;

protected:
    // Sends one record of the effect list to the owner object.
    void SendEffectRecord(const std::string& effectName, const std::string& description,
                          const std::string& iconPath = std::string());
    // False for a kind that acts once per trigger on the player's resources: it has
    // no "target" and no attacker shortcut, and its own unit may be dead (a Memento) when it acts.
    bool choosesUnits = true;
};

template <>
struct EnumNames<TargetedUnitEffect::Targets>
{
    static constexpr const char* typeName = "enum Halvern::TargetedUnitEffect::Targets";
    static constexpr EnumName<TargetedUnitEffect::Targets> names[] = {
        HV_ENUM_NAME(TargetedUnitEffect, OPPOSING_UNIT_FRONTONLY),
        HV_ENUM_NAME(TargetedUnitEffect, OPPOSING_UNIT),
        HV_ENUM_NAME(TargetedUnitEffect, ALL_ENEMIES),
        HV_ENUM_NAME(TargetedUnitEffect, ENEMY_ROW),
        HV_ENUM_NAME(TargetedUnitEffect, ENEMY_COLUMN),
        HV_ENUM_NAME(TargetedUnitEffect, RANDOM_ENEMY),
        HV_ENUM_NAME(TargetedUnitEffect, FRONT_ALLY),
        HV_ENUM_NAME(TargetedUnitEffect, ALL_ALLIES),
        HV_ENUM_NAME(TargetedUnitEffect, ALLY_ROW),
        HV_ENUM_NAME(TargetedUnitEffect, ALLY_COLUMN),
        HV_ENUM_NAME(TargetedUnitEffect, RANDOM_ALLY),
        HV_ENUM_NAME(TargetedUnitEffect, SELF)};
};

} // namespace Halvern
