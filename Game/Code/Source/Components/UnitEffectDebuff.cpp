/*
 * Turns three configured amounts into acid, gravity and shock on a unit, and describes the same
 * amounts as text when the owner is asked for its effects. Init connects only that query, while
 * ApplyEffect does the work for one target at a time. Acid lives in a component on the target's
 * object; gravity and shock are counters in its keywords.
 */
#include "UnitEffectDebuff.h"

#include "AcidDebuff.h"
#include "Battlefield.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "UnitBehavior.h"

namespace Halvern
{

UnitEffectDebuff::UnitEffectDebuff(const std::string& name) : TargetedUnitEffect(name) {}

UnitEffectDebuff::UnitEffectDebuff(const UnitEffectDebuff& other)
    : TargetedUnitEffect(other), addAcid(other.addAcid), addGravity(other.addGravity), addShock(other.addShock)
{}

UnitEffectDebuff::~UnitEffectDebuff() = default;

void UnitEffectDebuff::Init()
{
    // The base's member pointer still dispatches virtually, so the override below is what answers.
    EventSystem::Connect(GetOwner(), this, "QueryEffectsData", &TargetedUnitEffect::OnQueryEffectsData);
}

void UnitEffectDebuff::RegisterFields()
{
    AddField("target", &target);
    AddField("addAcid", &addAcid);
    AddField("addGravity", &addGravity);
    AddField("addShock", &addShock);
    // Goes straight to the root, since target is already registered above and "vfxTime" must come
    // last.
    UnitVFXEffect::RegisterFields();
}

void UnitEffectDebuff::ApplyEffect(UnitBehavior* target)
{
    // The check keeps a zero amount from adding an AcidDebuff component with nothing to stack.
    if (addAcid > 0)
        StackingUpkeepEffect::FindOrAdd<AcidDebuff>(target->GetOwner())->AddStacks(addAcid);
    if (addGravity > 0)
    {
        target->keywords.AddGravity(addGravity);
        // A simulated combat still needs the counter, but must not play anything on screen.
        if (!SimulationRunning)
            target->PlayAnimation("VZ Gravity VFX 01 Static");
    }
    if (addShock > 0)
    {
        target->keywords.AddShock(addShock);
        if (!SimulationRunning)
        {
            target->PlayAnimation("VZ TestShock");
            target->PlayAnimation("VZ Shock VFX 01");
        }
    }
}

void UnitEffectDebuff::OnQueryEffectsData(const NamedEvent* event)
{
    TargetedUnitEffect::OnQueryEffectsData(event);
    if (addAcid != 0)
    {
        const std::string n = std::to_string(addAcid);
        SendEffectRecord("Acid " + n, "After combat, the unit takes " + n + " damage and reduces its Acid by 1");
    }
    if (addShock > 0)
    {
        const std::string n = std::to_string(addShock);
        SendEffectRecord("Shock " + n,
                         "Causes a unit to skip its next " + n + (addShock == 1 ? " attack" : " attacks"));
    }
    if (addGravity > 0)
    {
        const std::string n = std::to_string(addGravity);
        SendEffectRecord("Gravity " + n, "Causes a unit to lose " + n + " attack until the end of combat this turn");
    }
}

} // namespace Halvern
