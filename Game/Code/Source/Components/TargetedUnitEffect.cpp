/*
 * Connects an effect to its trigger event, picks the units it hits and hands each to the derived
 * ApplyEffect. InitEffect caches the unit and battlefield, and until it has run Trigger does
 * nothing; ConnectTrigger subscribes to the event that belongs to triggerType. Events lead to
 * Trigger, which checks the owner and goes through ChooseTargets, except that a Retaliate effect
 * aimed at its attacker applies directly. A separate query handler describes the trigger for the
 * effect list.
 */
#include "TargetedUnitEffect.h"

#include "Battlefield.h"
#include "CardInfo.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Random.h"
#include "SpaceLookup.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

namespace Halvern
{

namespace
{
// A unit that has died, or whose object is on its way out, takes no more effects: a
// death effect hurting its own side would otherwise reach the dead unit again.
bool Gone(const UnitBehavior* unit)
{
    const GameObject* owner = unit->GetOwner();
    return unit->died || (owner != nullptr && owner->IsDestroyed());
}

UnitBehavior* DrawOne(const std::vector<UnitBehavior*>& units)
{
    // The early returns cover an empty list, where size() - 1 would wrap around, and a single
    // unit, which needs no draw.
    if (units.empty())
        return nullptr;
    if (units.size() < 2)
        return units.front();
    Random random("Random Seed");
    return units[random.Range(0, units.size() - 1)];
}
} // namespace

TargetedUnitEffect::TargetedUnitEffect(const std::string& name) : UnitVFXEffect(name) {}

TargetedUnitEffect::TargetedUnitEffect(const TargetedUnitEffect& other)
    : UnitVFXEffect(other), target(other.target), triggerType(other.triggerType),
      alwaysTargetsAttacker(other.alwaysTargetsAttacker), choosesUnits(other.choosesUnits)
{}

TargetedUnitEffect::~TargetedUnitEffect() = default;

void TargetedUnitEffect::InitEffect(bool connectQuery)
{
    GameObject* owner = GetOwner();
    unit = owner->RequireComponent<UnitBehavior>();
    Space* space = SpaceOf(this);
    // Without a space or a "Battlefield" object the battlefield pointer stays null, and Trigger
    // then returns at once.
    GameObject* field = space ? space->FindObject("Battlefield") : nullptr;
    battlefield = field ? field->RequireComponent<Battlefield>() : nullptr;
    EventSystem::Connect(space, this, "StartSimulation", &TargetedUnitEffect::OnStartSimulation);
    EventSystem::Connect(space, this, "EndSimulation", &TargetedUnitEffect::OnEndSimulation);
    if (connectQuery)
        EventSystem::Connect(owner, this, "QueryEffectsData", &TargetedUnitEffect::OnQueryEffectsData);
}

void TargetedUnitEffect::ConnectTrigger()
{
    GameObject* owner = GetOwner();
    // triggerType and choosesUnits are read here once, so they must be set before this call;
    // changing them later does not move the subscription.
    switch (triggerType)
    {
    case FIGHTER:
        EventSystem::Connect(owner, this, "UnitAttacked", &TargetedUnitEffect::OnTriggerEvent<NamedEvent>);
        break;
    case MEMENTO:
        EventSystem::Connect(owner, this, "CardDeath", &TargetedUnitEffect::OnTriggerEvent<NamedEvent>);
        break;
    case REACTION:
        EventSystem::Connect(owner, this, "ActionCardPlayedInRow", &TargetedUnitEffect::OnTriggerEvent<NamedEvent>);
        break;
    case RETALIATE:
        // Only a kind that chooses units needs the attacker from the event; the others go straight
        // to Trigger.
        if (choosesUnits)
            EventSystem::Connect(owner, this, "AttackedByUnit", &TargetedUnitEffect::OnAttackedByUnit);
        else
            EventSystem::Connect(owner, this, "AttackedByUnit", &TargetedUnitEffect::OnTriggerEvent<UnitAttackEvent>);
        break;
    case UNDEFEATED:
        // The unit hands the upkeep on to its effects one by one, so the effect listens on itself.
        EventSystem::Connect(this, this, "EnterResolutionUpkeepPhase", &TargetedUnitEffect::OnTriggerEvent<NamedEvent>);
        break;
    }
}

void TargetedUnitEffect::OnStartSimulation(const NamedEvent* event)
{
    (void)event;
    simulating = true;
}

void TargetedUnitEffect::OnEndSimulation(const NamedEvent* event)
{
    (void)event;
    simulating = false;
}

void TargetedUnitEffect::SendEffectRecord(const std::string& effectName, const std::string& description,
                                          const std::string& iconPath)
{
    EventSystem::Send(GetOwner(), new EffectQueryEvent("ReturnEffectData", effectName, description, iconPath));
}

void TargetedUnitEffect::OnQueryEffectsData(const NamedEvent* event)
{
    (void)event;
    const std::string icons = "Assets/Textures/Icons/";
    switch (triggerType)
    {
    case FIGHTER:
        SendEffectRecord("Fighter", "An effect that triggers when this unit attacks", icons + "FighterIcon.png.meta");
        break;
    case MEMENTO:
        SendEffectRecord("Memento", "An effect that triggers when this unit dies", icons + "MementoIcon.png.meta");
        break;
    case REACTION:
        SendEffectRecord("Reaction", "An effect that triggers when an action card is played in this unit's row",
                         icons + "ReactionIcon.png.meta");
        break;
    // Retaliate sends no record from here.
    case RETALIATE: break;
    case UNDEFEATED:
        SendEffectRecord("Undefeated", "An effect that triggers when this unit survives the combat phase",
                         icons + "UndefeatedIcon.png.meta");
        break;
    }
}

void TargetedUnitEffect::OnAttackedByUnit(const UnitAttackEvent* event)
{
    // Without the flag the attack is only a signal, and the targets come from `target`.
    if (!alwaysTargetsAttacker)
    {
        Trigger();
        return;
    }
    // This path bypasses Trigger, so it needs its own check that the unit is not dead.
    if (unit != nullptr && Gone(unit))
        return;
    // The event may arrive after its attacker was deleted: only a live one is touched.
    UnitBehavior* attacker = event->attacker;
    // The id is looked up before Gone reads through the pointer, because a stale pointer is not
    // null.
    if (attacker == nullptr || event->attackerId.empty() || HalvernObject::FindById(event->attackerId) == nullptr)
        return;
    if (Gone(attacker))
        return;
    ApplyEffect(attacker);
}

std::vector<UnitBehavior*> TargetedUnitEffect::ChooseTargets() const
{
    // Comes before the node lookup, so SELF works without a node or battlefield. The entry is null
    // if the unit is; Trigger guards against that.
    if (target == SELF)
        return {unit};
    const UnitNode* node = unit ? unit->GetNode() : nullptr;
    if (node == nullptr || battlefield == nullptr)
        return {};
    // Sides are relative: for a unit whose node has playerAligned false, own is false and other is
    // true, so ALL_ENEMIES returns the player's units.
    const bool own = node->playerAligned;
    const bool other = !own;
    const int row = node->row;
    const auto sideUnits = [this](bool player) {
        return player ? battlefield->GetPlayerUnits() : battlefield->GetEnemyUnits();
    };
    // Turns a null result into an empty list rather than a list holding null.
    const auto one = [](UnitBehavior* found) {
        return found ? std::vector<UnitBehavior*>{found} : std::vector<UnitBehavior*>{};
    };
    switch (target)
    {
    case OPPOSING_UNIT_FRONTONLY: {
        const UnitNode* opposing = node->GetOpposingFrontNode();
        return one(opposing ? Battlefield::UnitOnNode(opposing->GetOwner()) : nullptr);
    }
    case OPPOSING_UNIT: return one(battlefield->GetFrontUnit(row, other));
    case ALL_ENEMIES: return sideUnits(other);
    case ENEMY_ROW: return battlefield->GetRowUnits(row, other);
    case ENEMY_COLUMN: return battlefield->GetFrontColumnUnits(other);
    case RANDOM_ENEMY: return one(DrawOne(sideUnits(other)));
    case FRONT_ALLY: return one(battlefield->GetFrontUnit(row, own));
    case ALL_ALLIES: return sideUnits(own);
    case ALLY_ROW: return battlefield->GetRowUnits(row, own);
    case ALLY_COLUMN: return battlefield->GetFrontColumnUnits(own);
    case RANDOM_ALLY: return one(DrawOne(sideUnits(own)));
    case SELF: break;
    }
    // Only a value outside the enum gets here, since SELF returned at the top; it falls back to
    // the own unit.
    return {unit};
}

void TargetedUnitEffect::Trigger()
{
    if (battlefield == nullptr || unit == nullptr)
        return;
    // A dead unit acts no more, though its effects may hear a trigger in the step that
    // killed it; a Memento's trigger is the death itself.
    if (triggerType != MEMENTO && Gone(unit))
        return;
    // An owner whose card type is not PLACED_UNIT ignores its triggers.
    const CardInfo* info = GetOwner()->GetComponent<CardInfo>();
    if (info == nullptr || info->cardType != CardInfo::PLACED_UNIT)
        return;
    // The list is fixed before the first effect applies. Gone is asked right before each unit, so
    // one killed by an earlier step of this loop is skipped; kinds with choosesUnits false go
    // without that test and can act when their own unit is dead.
    for (UnitBehavior* chosen : ChooseTargets())
        if (chosen != nullptr && (!choosesUnits || !Gone(chosen)))
            ApplyEffect(chosen);
}

} // namespace Halvern
