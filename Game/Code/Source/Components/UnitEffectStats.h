#pragma once

#include "TargetedUnitEffect.h"

namespace Halvern
{

// Changes the attack, maximum health, health and shield of each chosen unit, in that order.
class UnitEffectStats : public TargetedUnitEffect
{
public:
    explicit UnitEffectStats(const std::string& name);
    UnitEffectStats(const UnitEffectStats& other);
    ~UnitEffectStats() override;

    void RegisterFields() override;
    void ApplyEffect(UnitBehavior* target) override;

    int attackChange = 0;
    int healing = 0;
    int maxHealthChange = 0;
    int shield = 0;
};

} // namespace Halvern
