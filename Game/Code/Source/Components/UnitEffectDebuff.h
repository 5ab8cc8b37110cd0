#pragma once

#include "TargetedUnitEffect.h"

namespace Halvern
{

// Puts Acid stacks, gravity and shock on each chosen unit.
class UnitEffectDebuff : public TargetedUnitEffect
{
public:
    explicit UnitEffectDebuff(const std::string& name);
    UnitEffectDebuff(const UnitEffectDebuff& other);
    ~UnitEffectDebuff() override;

    // Only the effect-list answer; every leaf connects its trigger as well.
    void Init() override;
    void RegisterFields() override;
    void ApplyEffect(UnitBehavior* target) override;
    // The trigger's record, then one per counter it adds.
    void OnQueryEffectsData(const NamedEvent* event) override;

    static constexpr bool kOwnRecords = true;

    int addAcid = 0;
    int addGravity = 0;
    int addShock = 0;
};

} // namespace Halvern
