#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class NamedEvent;
class UnitBehavior;

// Sets a parameter of an audio event to 1 once the ship's health has fallen to
// "healthToTransiton" or below, and to 0 above it, each time the damage event
// reaches the ship. It never starts the event.
class ShipHealthAudio : public Component
{
public:
    ShipHealthAudio();
    ShipHealthAudio(const ShipHealthAudio& other);
    ~ShipHealthAudio() override;

    // Needs the object's UnitBehavior (throws without one).
    void Init() override;
    Component* Clone() const override;

    void OnDamage(const NamedEvent* event);

    std::string fmodEvent;
    std::string parameterEvent;
    std::string damageEvent;
    int healthToTransiton = 0;

    UnitBehavior* unit = nullptr;

private:
    void RegisterFields();
};

} // namespace Halvern
