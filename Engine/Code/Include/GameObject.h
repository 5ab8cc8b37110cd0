#pragma once

#include "Component.h"
#include "Event.h"
#include "SerializableObject.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace Halvern
{

class Archetypes;
class Collider;
class Reactive;
class Transform;

// One entity of a space: an ordered list of owned components and a list of
// child objects. Children are not owned: every object of a space, children
// included, belongs to the space's object manager.
class GameObject : public SerializableObject
{
public:
    explicit GameObject(const std::string& name);
    // Deep copy: new identifiers, every component cloned, every child copied,
    // the archetype name kept; the copy lives in no space and has not started.
    GameObject(const GameObject& other);
    GameObject& operator=(const GameObject&) = delete;
    // Unlinks the children and the parent object, then deletes the components.
    ~GameObject() override;

    // Load, Init and Update skip the components' own calls while suspended;
    // PostLoad, Start and PostUpdate always run. A component attached during
    // a pass is visited by that pass.
    void Load() override;
    void Init() override;
    void Update(float dt) override;
    void FixedUpdate(float dt) override;
    void Draw() override;
    void DebugDraw() override;
    void Shutdown() override;
    void Unload() override;

    void DrawEditor() override;
    // Components by class name through the factory, in file order, then the children.
    void Deserialize(const JsonValue& value) override;
    void Serialize(JsonValue& target, JsonAllocator& allocator) override;

    // Takes ownership; brought up at once when the object has started in a space,
    // inside a pass of its own, so a removal from its own calls ends them.
    void AddComponent(Component* component);
    // Drops one of this object's components from the list, then shuts it down,
    // unloads and deletes it. During a pass over this object (a component's own
    // call included) it leaves the list at once, so the pass calls it no more and
    // visits every other component once; the rest waits until the pass is over.
    // Either way it counts as destroyed from the removal on: it hears no more
    // events and is no longer found by its identifier.
    void RemoveComponent(Component* component);
    // Makes the object this one's last child, keeping its place in the world; a
    // destroyed object's new child is destroyed with it.
    void AddChild(GameObject* child);
    // Takes a child out of the child list and clears its parent link; its
    // transform's local values become its world values.
    void DetachChild(GameObject* child);
    // Flags this object and every descendant; the space deletes them at its next update.
    void Destroy();

    // Deletes an object that lives in no space together with its descendants, children first.
    static void DeleteTree(GameObject* root);

    const std::vector<Component*>& GetComponentList() const { return components; }
    const std::vector<GameObject*>& GetChildren() const { return children; }
    GameObject* GetParentObject() const { return parentObject; }
    const std::string& GetArchetypeName() const { return archetypeName; }
    bool IsDestroyed() const { return destroyed; }
    bool IsStarted() const { return started; }

    // The first component that is a T (its class or one derived from it), in attach order.
    template <typename T>
    T* GetComponent() const;
    // As GetComponent, but a missing T throws.
    template <typename T>
    T* RequireComponent() const;
    // The first T among the descendants, depth first, each child before its own subtree.
    template <typename T>
    T* GetComponentInChildren() const;
    // The first T of the parent object, else of its parent, up to the root.
    template <typename T>
    T* GetComponentInParent() const;
    // The first T of each object of the subtree, depth first.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeSelf) const;
    // Every T of this object in attach order.
    template <typename T>
    std::vector<T*> GetComponents() const;

    // Copied from the space or the parent object; callers set it before adding
    // a new object to a space.
    bool suspended = false;

    // Children nested deeper than this below the object read are refused.
    static constexpr int MaxReadDepth = 1000;

private:
    // Marks a pass over the components; the last one to end finishes the removals
    // made during it.
    class Pass;

    // Calls each component in list order; visit gets the component and a test of
    // whether it is still attached (a call may remove it).
    template <typename Visit>
    void VisitComponents(Visit visit);
    void FinishRemovals();
    void ReadAt(const JsonValue& value, int depth);
    // Finds the components GetComponent answers without a search again.
    void FindFrequentComponents();
    // Keeps the component if it is the first of its kind in the list so far.
    void NoteFrequentComponent(Component* component);
    void OnDestroyGameObject(const NamedEvent* event);
    // "RequireComponent called, component of type\n<type>\nnot found".
    [[noreturn]] static void ThrowMissingComponent(const std::type_info& type);

    bool destroyed = false;
    bool started = false;
    std::vector<Component*> components;
    // Every pass running over the components, innermost last.
    std::vector<Pass*> passes;
    // Out of the list, still to be shut down, unloaded and deleted.
    std::vector<Component*> removed;
    std::vector<GameObject*> children;
    GameObject* parentObject = nullptr;
    std::string archetypeName;
    // The first of each in the list: asked for by every frame's drawing, hover
    // and hit tests, so kept rather than searched with a cast each time.
    Transform* firstTransform = nullptr;
    Collider* firstCollider = nullptr;
    Reactive* firstReactive = nullptr;

    friend class Archetypes;
};

template <typename T>
T* GameObject::GetComponent() const
{
    for (Component* component : components)
        if (T* found = dynamic_cast<T*>(component))
            return found;
    return nullptr;
}

template <>
inline Transform* GameObject::GetComponent<Transform>() const
{
    return firstTransform;
}

template <>
inline Collider* GameObject::GetComponent<Collider>() const
{
    return firstCollider;
}

template <>
inline Reactive* GameObject::GetComponent<Reactive>() const
{
    return firstReactive;
}

template <typename T>
T* GameObject::RequireComponent() const
{
    if (T* found = GetComponent<T>())
        return found;
    ThrowMissingComponent(typeid(T));
}

template <typename T>
T* GameObject::GetComponentInChildren() const
{
    for (GameObject* child : children)
    {
        if (T* found = child->GetComponent<T>())
            return found;
        if (T* found = child->GetComponentInChildren<T>())
            return found;
    }
    return nullptr;
}

template <typename T>
T* GameObject::GetComponentInParent() const
{
    for (GameObject* above = parentObject; above != nullptr; above = above->parentObject)
        if (T* found = above->GetComponent<T>())
            return found;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeSelf) const
{
    std::vector<T*> found;
    if (includeSelf)
        if (T* own = GetComponent<T>())
            found.push_back(own);
    for (GameObject* child : children)
    {
        std::vector<T*> below = child->GetComponentsInChildren<T>(true);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> found;
    for (Component* component : components)
        if (T* typed = dynamic_cast<T*>(component))
            found.push_back(typed);
    return found;
}

} // namespace Halvern
