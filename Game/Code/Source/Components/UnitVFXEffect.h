#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

// Root of every unit effect component: the unit finds its effects by this type,
// spaces out the events it forwards to them by their visual times, and removes
// them all when it is reprogrammed. Abstract; not made by the factory.
class UnitVFXEffect : public Component
{
public:
    explicit UnitVFXEffect(const std::string& name);
    // Copies the time; the derived copy registers the fields again.
    UnitVFXEffect(const UnitVFXEffect& other);
    ~UnitVFXEffect() override;

    // A derived class registers its own keys first and then calls this one, from its
    // constructors, so "vfxTime" always comes last.
    virtual void RegisterFields();

    // Seconds the effect's visuals take.
    float vfxTime = 0.0f;
};

} // namespace Halvern
