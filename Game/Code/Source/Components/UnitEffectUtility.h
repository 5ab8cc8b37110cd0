#pragma once

#include "TargetedUnitEffect.h"

namespace Halvern
{

// Acts once per trigger on the player's resources: mana, draws and discards.
class UnitEffectUtility : public TargetedUnitEffect
{
public:
    explicit UnitEffectUtility(const std::string& name);
    UnitEffectUtility(const UnitEffectUtility& other);
    ~UnitEffectUtility() override;

    void RegisterFields() override;
    // The unit is not used; nothing happens inside the combat preview.
    void ApplyEffect(UnitBehavior* target) override;

    int manaChange = 0;
    int cardDraw = 0;
    int cardDiscard = 0;
};

} // namespace Halvern
