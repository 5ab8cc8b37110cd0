/*
 * Holds the debuffs an action card puts on a unit and acts on two events of its owner. Playing the
 * card applies them to the unit on the target node, and an effect query sends a record for each
 * one set. Acid is kept in a component on the unit's object, Gravity and Shock go through its
 * keywords, and reprogramming is requested by an event.
 */
#include "ActionCardDebuffs.h"

#include "AcidDebuff.h"
#include "Battlefield.h"
#include "EffectRecord.h"
#include "Event.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

#include <string>

namespace Halvern
{

namespace
{

constexpr const char* kLightspeedVFX = "VZ Lightspeed VFX 02 Left";

} // namespace

ActionCardDebuffs::ActionCardDebuffs() : Component("ActionCardDebuffs")
{
    RegisterFields();
}

ActionCardDebuffs::ActionCardDebuffs(const ActionCardDebuffs& other)
    : Component(other), addAcid(other.addAcid), addGravity(other.addGravity), addShock(other.addShock),
      removeLightspeed(other.removeLightspeed), reprogram(other.reprogram)
{
    // The copied values come from the initializers above, but the registered addresses must be
    // this object's own.
    RegisterFields();
}

ActionCardDebuffs::~ActionCardDebuffs() = default;

void ActionCardDebuffs::RegisterFields()
{
    AddField("addAcid", &addAcid);
    AddField("addGravity", &addGravity);
    AddField("addShock", &addShock);
    AddField("removeLightspeed", &removeLightspeed);
    AddField("reprogram", &reprogram);
}

Component* ActionCardDebuffs::Clone() const
{
    return new ActionCardDebuffs(*this);
}

void ActionCardDebuffs::Init()
{
    EventSystem::Connect(GetOwner(), this, "CardPlayed", &ActionCardDebuffs::OnCardPlayed);
    EventSystem::Connect(GetOwner(), this, "QueryEffectsData", &ActionCardDebuffs::OnQueryEffectsData);
}

void ActionCardDebuffs::OnCardPlayed(const CardPlayedEvent* event)
{
    if (event->target == nullptr)
        return;
    // An empty target node yields no unit, and the card then changes nothing.
    if (UnitBehavior* unit = Battlefield::UnitOnNode(event->target->GetOwner()))
        Apply(*unit);
}

void ActionCardDebuffs::Apply(UnitBehavior& unit) const
{
    GameObject* object = unit.GetOwner();
    // Amounts of zero or less are skipped, so a card without acid never adds the component to the
    // unit.
    if (addAcid > 0)
        StackingUpkeepEffect::FindOrAdd<AcidDebuff>(object)->AddStacks(addAcid);
    if (addGravity > 0)
        unit.keywords.AddGravity(addGravity);
    if (addShock > 0)
        unit.keywords.AddShock(addShock);
    if (removeLightspeed)
    {
        // The flag and the animation are separate: clearing the flag alone would leave the visual
        // effect running, and stopping the animation alone would leave the keyword in force.
        unit.keywords.lightspeed = false;
        EventSystem::Send(object, new StopAnimationEvent(kLightspeedVFX));
    }
    // Sent to the unit's own object, so what is removed is up to those listening there.
    if (reprogram)
        EventSystem::Send(object, new NamedEvent("ReprogramUnit"));
}

void ActionCardDebuffs::OnQueryEffectsData(const NamedEvent*)
{
    GameObject* card = GetOwner();
    if (addAcid != 0)
    {
        const std::string n = std::to_string(addAcid);
        SendEffectRecord(card, "Acid " + n, "After combat, the unit takes " + n + " damage and reduces its Acid by 1");
    }
    if (addShock > 0)
    {
        const std::string n = std::to_string(addShock);
        // The ending follows the number: 1 gives "skip its next 1 attack", 2 gives "skip its next
        // 2 attacks".
        SendEffectRecord(card, "Shock " + n,
                         "Causes a unit to skip its next " + n + (addShock == 1 ? " attack" : " attacks"),
                         "Assets/Textures/Icons/ShockIcon.png.meta");
    }
    if (addGravity > 0)
    {
        const std::string n = std::to_string(addGravity);
        SendEffectRecord(card, "Gravity " + n,
                         "Causes a unit to lose " + n + " attack until the end of combat this turn",
                         "Assets/Textures/Icons/GravityIcon.png.meta");
    }
    if (removeLightspeed)
        SendEffectRecord(card, "Lightspeed", "Causes a unit attacks first in combat");
    if (reprogram)
        SendEffectRecord(card, "Reprogram", "Removes all effects from a unit");
}

} // namespace Halvern
