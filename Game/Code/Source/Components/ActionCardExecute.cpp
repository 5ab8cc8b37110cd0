/*
 * When its card is played on a unit, deals a fixed amount of damage, or all the health the unit
 * has left if it is hurt enough.
 */
#include "ActionCardExecute.h"

#include "Battlefield.h"
#include "Event.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

namespace Halvern
{

ActionCardExecute::ActionCardExecute() : Component("ActionCardExecute")
{
    AddField("executeRange", &executeRange);
}

ActionCardExecute::ActionCardExecute(const ActionCardExecute& other)
    : Component(other), executeRange(other.executeRange)
{
    AddField("executeRange", &executeRange);
}

ActionCardExecute::~ActionCardExecute() = default;

Component* ActionCardExecute::Clone() const
{
    return new ActionCardExecute(*this);
}

void ActionCardExecute::Init()
{
    EventSystem::Connect(GetOwner(), this, "CardPlayed", &ActionCardExecute::OnCardPlayed);
}

void ActionCardExecute::OnCardPlayed(const CardPlayedEvent* event)
{
    if (event->target == nullptr || executeRange == 0)
        return;
    UnitBehavior* unit = Battlefield::UnitOnNode(event->target->GetOwner());
    if (unit == nullptr)
        return;
    // With executeRange 4 and health 10, a unit at 6 is missing 4 and loses all 6. At 7 it is
    // missing 3, so it takes 4 and drops to 3.
    const int missing = unit->health - unit->currentHealth;
    // The boss is recognized by its object's name, so renaming that object would let it be
    // executed.
    if (missing >= executeRange && unit->GetOwner()->GetName() != "EnemyBoss")
        unit->ChangeHealth(-unit->currentHealth);
    else
        unit->ChangeHealth(-executeRange);
}

} // namespace Halvern
