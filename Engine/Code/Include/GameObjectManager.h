#pragma once

#include "GameObject.h"
#include "HalvernObject.h"

#include <glm/vec2.hpp>
#include <vector>

namespace Halvern
{

// Owns every game object of a space, children included, in one flat list kept
// in descending depth. New objects wait in a pending list until the next flush.
class GameObjectManager : public HalvernObject
{
public:
    GameObjectManager();
    GameObjectManager(const GameObjectManager&) = delete;
    GameObjectManager& operator=(const GameObjectManager&) = delete;
    // Runs Clear.
    ~GameObjectManager() override;

    // Each live active object in order; destroyed objects are skipped.
    void Update(float dt) override;
    // The collision pass, then each live object's FixedUpdate.
    void FixedUpdate(float dt) override;
    // Objects named "GameCursor" are held back: the last one is drawn after all others.
    void Draw() override;
    void DebugDraw() override;

    // Queues an object and its descendants for the next flush and takes ownership.
    // Null and objects already held are ignored.
    void AddObject(GameObject* object);
    // Inserts the pending objects by depth, then loads and initialises them; objects
    // spawned meanwhile are started by the same flush and go to the end of the list.
    void FlushPending();
    // Shuts down, unloads and deletes every destroyed active object.
    void RemoveDestroyed();
    // Descending depth; the space calls it before drawing when its order is dirty.
    void SortByDepth();
    // Shuts down, unloads and deletes every active, then every pending object.
    void Clear();
    // "Colliding" to both objects of every overlapping pair with colliders.
    void CheckCollisions();

    // Live active objects for which the predicate holds, in list order.
    template <typename Predicate>
    std::vector<GameObject*> FindObjects(Predicate predicate) const;
    // Live active objects with a transform under the point: inside their collider,
    // or without one strictly inside the rectangle of translation and scale.
    std::vector<GameObject*> GetObjectsAtPoint(glm::vec2 point) const;

    const std::vector<GameObject*>& GetActiveObjects() const { return activeObjects; }

    // The transform's z position; an object without a transform sorts as z 0.
    static float DepthOf(const GameObject* object);

private:
    std::vector<GameObject*> activeObjects;
    std::vector<GameObject*> pendingObjects;
};

template <typename Predicate>
std::vector<GameObject*> GameObjectManager::FindObjects(Predicate predicate) const
{
    std::vector<GameObject*> found;
    for (GameObject* object : activeObjects)
        if (!object->IsDestroyed() && predicate(object))
            found.push_back(object);
    return found;
}

} // namespace Halvern
