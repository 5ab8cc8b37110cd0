#pragma once

#include "StackingUpkeepEffect.h"

namespace Halvern
{

// Damages its unit by its stacks at each upkeep, then loses 1 stack.
class AcidDebuff : public StackingUpkeepEffect
{
public:
    AcidDebuff();
    AcidDebuff(const AcidDebuff& other);
    ~AcidDebuff() override;

    Component* Clone() const override;

protected:
    void ActOnUnit() override;
};

} // namespace Halvern
