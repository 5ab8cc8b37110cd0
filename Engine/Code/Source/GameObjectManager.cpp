/*
 * Owns the game objects of a space and drives them through their lives. New objects wait in a
 * pending list until FlushPending moves them to the active list and starts them; the per-frame
 * calls then walk the active list and skip destroyed objects, which RemoveDestroyed later shuts
 * down and deletes. The active list runs from the highest zPos to the lowest, which is also the
 * drawing order, but objects spawned during start-up stand at its end until SortByDepth is called.
 */
#include "GameObjectManager.h"

#include "CircleCollider.h"
#include "EventSystem.h"
#include "ObjectSpace.h"
#include "RectCollider.h"
#include "Transform.h"

#include <algorithm>

namespace Halvern
{

GameObjectManager::GameObjectManager() : HalvernObject("GameObjectManager") {}

GameObjectManager::~GameObjectManager()
{
    Clear();
}

void GameObjectManager::AddObject(GameObject* object)
{
    if (object == nullptr)
        return;
    // Stops an object from being listed, and so deleted, twice. It also ends the recursion at
    // children that are already known.
    if (std::find(activeObjects.begin(), activeObjects.end(), object) != activeObjects.end() ||
        std::find(pendingObjects.begin(), pendingObjects.end(), object) != pendingObjects.end())
        return;
    ObjectSpace* space = dynamic_cast<ObjectSpace*>(parent);
    object->parent = space;
    pendingObjects.push_back(object);
    // A copy, so the loop doesn't depend on the object's own child list staying unchanged.
    const std::vector<GameObject*> children = object->GetChildren();
    for (GameObject* child : children)
    {
        // Goes through the space when there is one, rather than straight to this manager.
        if (space != nullptr)
            space->AddObject(child);
        else
            AddObject(child);
    }
}

void GameObjectManager::FlushPending()
{
    // Moved out first, so that no object is in both lists while start-up code runs.
    std::vector<GameObject*> starting;
    starting.swap(pendingObjects);
    for (GameObject* object : starting)
    {
        const float depth = DepthOf(object);
        // Inserts before the first object of equal or lower depth: a new 3 put into 5, 3, 1 comes
        // before the old 3. The whole batch is active before any of it starts, so start-up code
        // can find the others.
        auto at = std::find_if(activeObjects.begin(), activeObjects.end(),
                               [depth](const GameObject* other) { return DepthOf(other) <= depth; });
        activeObjects.insert(at, object);
    }
    // Must go by index, since the list grows inside the loop.
    for (std::size_t i = 0; i < starting.size(); ++i)
    {
        GameObject* object = starting[i];
        object->Load();
        object->Init();
        // Spawned by start-up code: started by this same loop, at the end of the list.
        for (GameObject* spawned : pendingObjects)
        {
            activeObjects.push_back(spawned);
            starting.push_back(spawned);
        }
        pendingObjects.clear();
    }
}

void GameObjectManager::RemoveDestroyed()
{
    // The index stays put after a removal, because the next object slides into the freed place.
    for (std::size_t i = 0; i < activeObjects.size();)
    {
        GameObject* object = activeObjects[i];
        if (!object->IsDestroyed())
        {
            ++i;
            continue;
        }
        object->Shutdown();
        object->Unload();
        delete object;
        // Looked up afresh, as code run by Shutdown, Unload or the destructor may have shifted the
        // positions.
        activeObjects.erase(std::find(activeObjects.begin(), activeObjects.end(), object));
    }
}

void GameObjectManager::SortByDepth()
{
    // Being stable, the sort keeps objects of equal depth in their order, so they don't swap
    // places on screen from one sort to the next.
    std::stable_sort(activeObjects.begin(), activeObjects.end(),
                     [](const GameObject* a, const GameObject* b) { return DepthOf(a) > DepthOf(b); });
}

void GameObjectManager::Clear()
{
    // Pending objects come second, which also catches those added while active ones shut down.
    // They get Shutdown and Unload without ever having been loaded, so components must cope with
    // that.
    for (std::vector<GameObject*>* list : {&activeObjects, &pendingObjects})
        while (!list->empty())
        {
            GameObject* object = list->front();
            object->Shutdown();
            object->Unload();
            delete object;
            list->erase(std::find(list->begin(), list->end(), object));
        }
}

void GameObjectManager::Update(float dt)
{
    for (std::size_t i = 0; i < activeObjects.size(); ++i)
        if (!activeObjects[i]->IsDestroyed())
            activeObjects[i]->Update(dt);
}

void GameObjectManager::FixedUpdate(float dt)
{
    // Collision events are sent before any object takes its fixed step.
    CheckCollisions();
    for (std::size_t i = 0; i < activeObjects.size(); ++i)
        if (!activeObjects[i]->IsDestroyed())
            activeObjects[i]->FixedUpdate(dt);
}

void GameObjectManager::Draw()
{
    GameObject* cursor = nullptr;
    for (std::size_t i = 0; i < activeObjects.size(); ++i)
    {
        GameObject* object = activeObjects[i];
        if (object->IsDestroyed())
            continue;
        if (object->GetName() == "GameCursor")
            cursor = object;
        else
            object->Draw();
    }
    // Drawn last so that it lies over everything else. It is checked again because another
    // object's Draw may have destroyed it.
    if (cursor != nullptr && !cursor->IsDestroyed())
        cursor->Draw();
}

void GameObjectManager::DebugDraw()
{
    for (std::size_t i = 0; i < activeObjects.size(); ++i)
        if (!activeObjects[i]->IsDestroyed())
            activeObjects[i]->DebugDraw();
}

void GameObjectManager::CheckCollisions()
{
    for (std::size_t a = 0; a < activeObjects.size(); ++a)
    {
        GameObject* first = activeObjects[a];
        Collider* own = first->IsDestroyed() ? nullptr : first->GetComponent<Collider>();
        if (own == nullptr)
            continue;
        // Starting at a + 1 meets each pair once: three objects give (0,1), (0,2) and (1,2).
        for (std::size_t b = a + 1; b < activeObjects.size(); ++b)
        {
            GameObject* second = activeObjects[b];
            // Asked again for each pair, since a handler of an earlier event may have destroyed
            // either object.
            if (first->IsDestroyed())
                break;
            if (second->IsDestroyed())
                continue;
            // The first object's collider decides for the pair.
            const Collider* other = second->GetComponent<Collider>();
            // Stays false when the second object has no collider, or one that is neither a
            // rectangle nor a circle; a dynamic_cast of null gives null.
            bool hit = false;
            if (const auto* rect = dynamic_cast<const RectCollider*>(other))
                hit = own->CollidesWithRect(*rect);
            else if (const auto* circle = dynamic_cast<const CircleCollider*>(other))
                hit = own->CollidesWithCircle(*circle);
            if (!hit)
                continue;
            EventSystem::Send(first, new CollisionEvent("Colliding", second));
            EventSystem::Send(second, new CollisionEvent("Colliding", first));
        }
    }
}

std::vector<GameObject*> GameObjectManager::GetObjectsAtPoint(glm::vec2 point) const
{
    std::vector<GameObject*> found;
    for (GameObject* object : activeObjects)
    {
        if (object->IsDestroyed())
            continue;
        const Transform* transform = object->GetComponent<Transform>();
        // An object without a transform is never found, even if it has a collider.
        if (transform == nullptr)
            continue;
        bool inside;
        if (const Collider* collider = object->GetComponent<Collider>())
            inside = collider->ContainsPoint(point);
        else
            inside = RectCollider::Contains(transform->translation, transform->scale, point);
        if (inside)
            found.push_back(object);
    }
    // In list order, so once the list is sorted the object drawn on top comes last.
    return found;
}

float GameObjectManager::DepthOf(const GameObject* object)
{
    const Transform* transform = object->GetComponent<Transform>();
    // Objects without a transform sort as if they stood at depth 0.
    return transform ? transform->zPos : 0.0f;
}

} // namespace Halvern
