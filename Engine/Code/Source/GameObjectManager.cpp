#include "GameObjectManager.h"

#include "ObjectSpace.h"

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
    if (std::find(activeObjects.begin(), activeObjects.end(), object) != activeObjects.end() ||
        std::find(pendingObjects.begin(), pendingObjects.end(), object) != pendingObjects.end())
        return;
    ObjectSpace* space = dynamic_cast<ObjectSpace*>(parent);
    object->parent = space;
    pendingObjects.push_back(object);
    const std::vector<GameObject*> children = object->GetChildren();
    for (GameObject* child : children)
    {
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
        auto at = std::find_if(activeObjects.begin(), activeObjects.end(),
                               [depth](const GameObject* other) { return DepthOf(other) <= depth; });
        activeObjects.insert(at, object);
    }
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
        activeObjects.erase(std::find(activeObjects.begin(), activeObjects.end(), object));
    }
}

void GameObjectManager::SortByDepth()
{
    std::stable_sort(activeObjects.begin(), activeObjects.end(),
                     [](const GameObject* a, const GameObject* b) { return DepthOf(a) > DepthOf(b); });
}

void GameObjectManager::Clear()
{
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
    // TODO colliders
}

std::vector<GameObject*> GameObjectManager::GetObjectsAtPoint(glm::vec2 point) const
{
    (void)point;
    // TODO transform and colliders
    return {};
}

float GameObjectManager::DepthOf(const GameObject* object)
{
    (void)object;
    // TODO transform
    return 0.0f;
}

} // namespace Halvern
