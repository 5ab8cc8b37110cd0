#pragma once

#include "StackingUpkeepEffect.h"

namespace Halvern
{

// Raises its unit's attack for good by its stacks at each upkeep, then loses 2 stacks.
class GrowthBuff : public StackingUpkeepEffect
{
public:
    GrowthBuff();
    GrowthBuff(const GrowthBuff& other);
    ~GrowthBuff() override;

    Component* Clone() const override;

protected:
    void ActOnUnit() override;
};

} // namespace Halvern
