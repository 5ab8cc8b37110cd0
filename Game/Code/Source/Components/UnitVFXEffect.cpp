/*
 * Stores and registers the visual time shared by unit effects; its constructors leave calling
 * RegisterFields to derived classes.
 */
#include "UnitVFXEffect.h"

namespace Halvern
{

UnitVFXEffect::UnitVFXEffect(const std::string& name) : Component(name) {}

UnitVFXEffect::UnitVFXEffect(const UnitVFXEffect& other) : Component(other), vfxTime(other.vfxTime) {}

UnitVFXEffect::~UnitVFXEffect() = default;

void UnitVFXEffect::RegisterFields()
{
    AddField("vfxTime", &vfxTime);
}

} // namespace Halvern
