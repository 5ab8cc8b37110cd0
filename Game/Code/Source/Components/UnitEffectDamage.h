#pragma once

#include "TargetedUnitEffect.h"

namespace Halvern
{

// Deals its damage to each chosen unit; a negative amount heals.
class UnitEffectDamage : public TargetedUnitEffect
{
public:
    explicit UnitEffectDamage(const std::string& name);
    UnitEffectDamage(const UnitEffectDamage& other);
    ~UnitEffectDamage() override;

    void RegisterFields() override;
    void ApplyEffect(UnitBehavior* target) override;

    int damage = 0;
};

} // namespace Halvern
