#pragma once

#include "GameObjectManager.h"
#include "HalvernObject.h"

#include <string>

namespace Halvern
{

class GameObject;

// What game objects and transforms need of the space that owns them: its
// object manager and two flags. An object lives in a space when its parent
// link is one. The full Space builds on this.
class ObjectSpace : public HalvernObject
{
public:
    explicit ObjectSpace(const std::string& name);
    ObjectSpace(const ObjectSpace&) = delete;
    ObjectSpace& operator=(const ObjectSpace&) = delete;
    ~ObjectSpace() override;

    // Gives the object the space's suspended flag and queues it, with its
    // children, for the manager's next flush. Null is ignored.
    void AddObject(GameObject* object);

    // The space of a game object: its parent link when that is a space, else null.
    static ObjectSpace* Of(const GameObject* object);

    // Owns every object of the space, children included.
    GameObjectManager objectManager;
    // Copied into every object added to the space.
    bool suspended = false;
    // Set when an object's depth may have changed; the space re-sorts before it draws.
    bool depthOrderDirty = true;
};

} // namespace Halvern
