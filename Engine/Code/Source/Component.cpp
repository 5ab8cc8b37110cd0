/*
 * Finds a component's owning GameObject by casting its parent, repeating the dynamic_cast only
 * when the parent pointer has changed since the last call.
 */
#include "Component.h"

#include "GameObject.h"

namespace Halvern
{

Component::Component(const std::string& name) : SerializableObject(name) {}

Component::Component(const Component& other) : SerializableObject(other) {}

Component::~Component() = default;

GameObject* Component::GetOwner() const
{
    if (parent != ownerLink)
    {
        // Gives null for a parent that is no GameObject, and that result is cached too.
        owner = dynamic_cast<GameObject*>(parent);
        ownerLink = parent;
    }
    return owner;
}

} // namespace Halvern
