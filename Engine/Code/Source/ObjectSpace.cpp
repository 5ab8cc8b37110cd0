/*
 * Ties an objectManager to its space and hands the space's suspended flag to objects as they are
 * added.
 */
#include "ObjectSpace.h"

#include "GameObject.h"

namespace Halvern
{

ObjectSpace::ObjectSpace(const std::string& name) : HalvernObject(name)
{
    objectManager.parent = this;
}

ObjectSpace::~ObjectSpace()
{
    objectManager.Clear();
}

void ObjectSpace::AddObject(GameObject* object)
{
    if (object != nullptr)
        object->suspended = suspended;
    objectManager.AddObject(object);
}

ObjectSpace* ObjectSpace::Of(const GameObject* object)
{
    // Null also when the parent isn't an ObjectSpace.
    return object ? dynamic_cast<ObjectSpace*>(object->parent) : nullptr;
}

} // namespace Halvern
