#pragma once

#include "StackingUpkeepEffect.h"

namespace Halvern
{

// Heals its unit by its stacks at each upkeep, then loses 1 stack.
class StarlightBuff : public StackingUpkeepEffect
{
public:
    StarlightBuff();
    StarlightBuff(const StarlightBuff& other);
    ~StarlightBuff() override;

    Component* Clone() const override;

protected:
    void ActOnUnit() override;
};

} // namespace Halvern
