#pragma once

#include "Component.h"
#include "GameObject.h"
#include "Space.h"

#include <string>

namespace Halvern
{

// The space of the object a component is attached to; null while detached or outside a space.
inline Space* SpaceOf(const Component* component)
{
    const GameObject* owner = component ? component->GetOwner() : nullptr;
    return owner ? dynamic_cast<Space*>(owner->parent) : nullptr;
}

// The T of the space object of that name; null when the object or the component is missing.
template <typename T>
T* FindInSpace(const Component* component, const std::string& objectName)
{
    Space* space = SpaceOf(component);
    GameObject* object = space ? space->FindObject(objectName) : nullptr;
    return object ? object->GetComponent<T>() : nullptr;
}

} // namespace Halvern
