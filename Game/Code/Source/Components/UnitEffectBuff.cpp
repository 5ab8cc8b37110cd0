/*
 * Grants a set of stacks and keywords to a chosen unit and describes the same set as text records
 * for the effect list. Both paths read the same fields: ApplyEffect passes the whole effect to
 * GrantBuffs, while OnQueryEffectsData sends a record for each property that is set. A new
 * property therefore has to be added to the copy constructor, RegisterFields and the query as
 * well.
 */
#include "UnitEffectBuff.h"

#include "BuffGrants.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "GrowthBuff.h"
#include "StarlightBuff.h"
#include "UnitBehavior.h"

#include <algorithm>

namespace Halvern
{

UnitEffectBuff::UnitEffectBuff(const std::string& name) : TargetedUnitEffect(name) {}

UnitEffectBuff::UnitEffectBuff(const UnitEffectBuff& other)
    : TargetedUnitEffect(other), addGrowth(other.addGrowth), addStarlight(other.addStarlight),
      addUnbreakable(other.addUnbreakable), addStriker(other.addStriker), lightspeed(other.lightspeed),
      piercing(other.piercing), ranged(other.ranged), conservation(other.conservation)
{}

UnitEffectBuff::~UnitEffectBuff() = default;

void UnitEffectBuff::Init()
{
    // The handler is virtual, so naming the base method here still runs this class's override.
    EventSystem::Connect(GetOwner(), this, "QueryEffectsData", &TargetedUnitEffect::OnQueryEffectsData);
}

void UnitEffectBuff::RegisterFields()
{
    AddField("target", &target);
    AddField("addGrowth", &addGrowth);
    AddField("addStarlight", &addStarlight);
    AddField("addUnbreakable", &addUnbreakable);
    AddField("addStriker", &addStriker);
    AddField("lightspeed", &lightspeed);
    AddField("piercing", &piercing);
    AddField("ranged", &ranged);
    AddField("conservation", &conservation);
    // Calls UnitVFXEffect directly, passing over TargetedUnitEffect, so target has to be
    // registered above.
    UnitVFXEffect::RegisterFields();
}

void UnitEffectBuff::ApplyEffect(UnitBehavior* target)
{
    // The parameter hides the inherited target field; it is dereferenced, so it must not be null.
    GrantBuffs(*this, *target);
}

void UnitEffectBuff::OnQueryEffectsData(const NamedEvent* event)
{
    TargetedUnitEffect::OnQueryEffectsData(event);
    // Tests for non-zero, so a negative amount is listed too: -2 gives "Growth -2".
    if (addGrowth != 0)
    {
        const std::string n = std::to_string(addGrowth);
        SendEffectRecord("Growth " + n,
                         "After combat, gives a unit " + n + " attack permanently and reduces its Growth by 2");
    }
    if (addStarlight != 0)
    {
        const std::string n = std::to_string(addStarlight);
        SendEffectRecord("Starlight " + n, "After combat, heals a unit for " + n + " and reduces its Starlight by 1");
    }
    // The record leaves out the amount, so 1 and 3 read the same.
    if (addStriker != 0)
        SendEffectRecord("Striker", "Causes a unit to attack multiple times");
    if (conservation)
        SendEffectRecord("Conservation", "If a unit's zone would be desolated, it isn't");
    if (lightspeed)
        SendEffectRecord("Lightspeed", "Causes a unit to attack first in combat");
    if (piercing)
        SendEffectRecord("Piercing", "If a unit attacks and defeats another unit, leftover damage is dealt to the "
                                     "unit behind the one that was defeated");
    if (ranged)
        SendEffectRecord("Ranged", "Causes a unit to attack even if it is not in the front of the lane");
    // Unlike the stacks above, only a positive amount is listed.
    if (addUnbreakable > 0)
    {
        const std::string n = std::to_string(addUnbreakable);
        SendEffectRecord("Unbreakable " + n,
                         "Causes a unit to block the next " + n + " instances of damage dealt to it");
    }
}

} // namespace Halvern
