#pragma once

#include "EventSystem.h"
#include "GameObject.h"
#include "TargetedUnitEffect.h"

#include <string>

namespace Halvern
{

// What every concrete unit effect adds to its kind: its trigger family, its key
// registration, its copy and its connections. A leaf names itself and picks its kind
// and family; it connects, in order, "StartSimulation", "EndSimulation",
// "QueryEffectsData" and its trigger.
template <typename Leaf, typename Kind, TargetedUnitEffect::TriggerType Family>
class EffectLeaf : public Kind
{
public:
    explicit EffectLeaf(const std::string& name) : Kind(name)
    {
        this->triggerType = Family;
        RegisterFields();
    }
    EffectLeaf(const EffectLeaf& other) : Kind(other) { RegisterFields(); }

    Component* Clone() const override { return new Leaf(static_cast<const Leaf&>(*this)); }

    void Init() override
    {
        // The Buff and Debuff kinds connect the query themselves, right before the trigger.
        this->InitEffect(!Kind::kOwnRecords);
        if (Kind::kOwnRecords)
            EventSystem::Connect(this->GetOwner(), this, "QueryEffectsData", &TargetedUnitEffect::OnQueryEffectsData);
        this->ConnectTrigger();
    }

    // A Retaliate leaf that chooses units reads "alwaysTargetsAttacker" before the kind's keys.
    void RegisterFields() override
    {
        if (Family == TargetedUnitEffect::RETALIATE && this->choosesUnits)
            this->AddField("alwaysTargetsAttacker", &this->alwaysTargetsAttacker);
        Kind::RegisterFields();
    }
};

} // namespace Halvern
