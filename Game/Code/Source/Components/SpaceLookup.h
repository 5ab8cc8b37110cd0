#pragma once

#include "Component.h"
#include "GameObject.h"
#include "Logger.h"
#include "Space.h"

#include <stdexcept>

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

// As FindInSpace, but a missing object or component is an error of the level: logged and thrown.
template <typename T>
T* RequireInSpace(const Component* component, const std::string& objectName)
{
    Space* space = SpaceOf(component);
    GameObject* object = space ? space->FindObject(objectName) : nullptr;
    if (object == nullptr)
    {
        const std::string message = component->GetName() + " needs the space object \"" + objectName + "\"";
        HV_LOG(Logger::ERROR, message);
        throw std::runtime_error(message);
    }
    return object->RequireComponent<T>();
}

} // namespace Halvern
