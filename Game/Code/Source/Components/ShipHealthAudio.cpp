/*
 * Switches an audio parameter between 0 and 1 according to the ship's health. Init stores the unit
 * and connects the damage event; OnDamage then reads the health as it stands at delivery.
 */
#include "ShipHealthAudio.h"

#include "AudioSystem.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "UnitBehavior.h"

namespace Halvern
{

ShipHealthAudio::ShipHealthAudio() : Component("ShipHealthAudio")
{
    RegisterFields();
}

ShipHealthAudio::ShipHealthAudio(const ShipHealthAudio& other)
    : Component(other), fmodEvent(other.fmodEvent), parameterEvent(other.parameterEvent),
      damageEvent(other.damageEvent), healthToTransiton(other.healthToTransiton)
{
    RegisterFields();
}

ShipHealthAudio::~ShipHealthAudio() = default;

void ShipHealthAudio::RegisterFields()
{
    AddField("fmodEvent", &fmodEvent);
    AddField("parameterEvent", &parameterEvent);
    AddField("damageEvent", &damageEvent);
    AddField("healthToTransiton", &healthToTransiton);
}

Component* ShipHealthAudio::Clone() const
{
    return new ShipHealthAudio(*this);
}

void ShipHealthAudio::Init()
{
    unit = GetOwner()->RequireComponent<UnitBehavior>();
    EventSystem::Connect(GetOwner(), this, damageEvent, &ShipHealthAudio::OnDamage);
}

void ShipHealthAudio::OnDamage(const NamedEvent*)
{
    if (!unit)
        return;
    // The threshold itself counts as low: at a limit of 10, health 10 gives 1 and 11 gives 0.
    // Healing alone does not bring the value back to 0; that waits for the next damage event.
    const float value = unit->currentHealth <= healthToTransiton ? 1.0f : 0.0f;
    AudioSystem::GetInstance()->SetEventParameter(fmodEvent, parameterEvent, value);
}

} // namespace Halvern
