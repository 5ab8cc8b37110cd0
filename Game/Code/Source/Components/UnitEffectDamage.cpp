/*
 * Takes a set amount of health from a chosen unit.
 */
#include "UnitEffectDamage.h"

#include "UnitBehavior.h"

namespace Halvern
{

UnitEffectDamage::UnitEffectDamage(const std::string& name) : TargetedUnitEffect(name) {}

UnitEffectDamage::UnitEffectDamage(const UnitEffectDamage& other) : TargetedUnitEffect(other), damage(other.damage) {}

UnitEffectDamage::~UnitEffectDamage() = default;

void UnitEffectDamage::RegisterFields()
{
    AddField("target", &target);
    AddField("damage", &damage);
    UnitVFXEffect::RegisterFields();
}

void UnitEffectDamage::ApplyEffect(UnitBehavior* target)
{
    // ChangeHealth reads negative as damage, so damage 5 passes -5; a negative damage value would
    // heal.
    target->ChangeHealth(-damage);
}

} // namespace Halvern
