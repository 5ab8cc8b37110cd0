#pragma once

#include "TargetedUnitEffect.h"

namespace Halvern
{

// Grants Growth and Starlight stacks and keywords to each chosen unit.
class UnitEffectBuff : public TargetedUnitEffect
{
public:
    explicit UnitEffectBuff(const std::string& name);
    UnitEffectBuff(const UnitEffectBuff& other);
    ~UnitEffectBuff() override;

    // Only the effect-list answer; every leaf connects its trigger as well.
    void Init() override;
    void RegisterFields() override;
    void ApplyEffect(UnitBehavior* target) override;
    // The trigger's record, then one per granted property.
    void OnQueryEffectsData(const NamedEvent* event) override;

    static constexpr bool kOwnRecords = true;

    int addGrowth = 0;
    int addStarlight = 0;
    int addUnbreakable = 0;
    int addStriker = 0;
    bool lightspeed = false;
    bool piercing = false;
    bool ranged = false;
    bool conservation = false;
};

} // namespace Halvern
