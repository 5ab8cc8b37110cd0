/*
 * Implements an object made of components and child objects, and passes each stage of its life on
 * to the components. Calls to components run inside a Pass, which lets a component remove itself
 * or others in the middle of a walk: the removed one leaves the list at once, but is shut down and
 * deleted only when the outermost pass ends. Children form a tree without loops, in which
 * destroying an object marks its descendants too. Deleting is a separate step, and an object's
 * destructor frees its components but not its children.
 */
#include "GameObject.h"

#include "Collider.h"
#include "ComponentFactory.h"
#include "EventSystem.h"
#include "Logger.h"
#include "ObjectSpace.h"
#include "Reactive.h"
#include "Transform.h"
#include "TypeName.h"
#include "UILerpManager.h"

#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace Halvern
{

namespace
{
// Takes out the first match and does nothing when there is none; the item itself is not deleted.
template <typename T>
void Erase(std::vector<T*>& list, T* item)
{
    auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end())
        list.erase(found);
}

// The optional "Components" or "Children" object of a game-object value.
const JsonValue* Section(const JsonValue& value, const char* key, const std::string& objectName)
{
    if (!value.IsObject())
        return nullptr;
    const auto found = value.FindMember(key);
    if (found == value.MemberEnd())
        return nullptr;
    // A missing section is fine and gives null, but one of the wrong type is an error.
    if (!found->value.IsObject())
        HV_FAIL(std::string("The \"") + key + "\" of \"" + objectName + "\" is not an object.");
    return &found->value;
}
} // namespace

GameObject::GameObject(const std::string& name) : SerializableObject(name) {}

GameObject::GameObject(const GameObject& other)
    : SerializableObject(other), destroyed(other.destroyed), archetypeName(other.archetypeName)
{
    // The copy is in no child list, so it takes no parent link that could outlive its target.
    for (Component* component : other.components)
        AddComponent(component->Clone());
    for (GameObject* child : other.children)
        AddChild(new GameObject(*child));
}

GameObject::~GameObject()
{
    // Children outlive their parent here and become roots, so their link must not be left pointing
    // at freed memory. DeleteTree is the way to delete them as well.
    for (GameObject* child : children)
        child->parentObject = nullptr;
    if (parentObject != nullptr)
        Erase(parentObject->children, this);
    for (Component* component : components)
        delete component;
    // Components taken off but not yet finished are still owned by the object.
    for (Component* component : removed)
        delete component;
}

// Marks one running walk over the components for as long as it lives. Passes nest when a
// component's call starts another walk, and they end in reverse order, so the last entry of the
// object's pass list is the one being destroyed.
class GameObject::Pass
{
public:
    explicit Pass(GameObject& object) : object(object) { object.passes.push_back(this); }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    // noexcept(false) lets an exception from a component's Shutdown or Unload reach the caller; a
    // destructor would otherwise end the program.
    ~Pass() noexcept(false)
    {
        object.passes.pop_back();
        // Only the outermost pass finishes removals, as an outer one may still be inside a call to
        // the removed component.
        if (!object.passes.empty() || object.removed.empty())
            return;
        // An equal count means that no exception has begun to unwind since this pass was made, so
        // FinishRemovals may throw.
        if (std::uncaught_exceptions() == unwinding)
        {
            object.FinishRemovals();
            return;
        }
        // Already unwinding: a second exception would end the program.
        try
        {
            object.FinishRemovals();
        }
        catch (const std::exception& e)
        {
            HV_LOG(Logger::ERROR, "Removing a component of \"", object.name, "\" failed: ", e.what());
        }
    }

    // Starts the calls of one component.
    void Visit(Component* component)
    {
        current = component;
        currentRemoved = false;
    }
    // Whether the component being visited is still attached.
    bool Attached() const { return !currentRemoved; }
    // A removal at index from the list: the pass goes on with the component after the
    // one it visits, and calls that one no more when it is the one removed.
    void Removed(Component* component, std::size_t index)
    {
        // With A, B, C and B being visited, next is 2. Removing B (index 1) makes it 1, where C
        // now stands; removing C (index 2) leaves it at 2, the new end of the list.
        if (index < next)
            --next;
        if (component == current)
            currentRemoved = true;
    }

    // The index of the next component to visit.
    std::size_t next = 0;

private:
    GameObject& object;
    const int unwinding = std::uncaught_exceptions();
    Component* current = nullptr;
    bool currentRemoved = false;
};

template <typename Visit>
void GameObject::VisitComponents(Visit visit)
{
    Pass pass(*this);
    // The size is read again on each turn, so components appended during the walk are visited too.
    // An index also survives the vector reallocating, which an iterator would not.
    while (pass.next < components.size())
    {
        Component* component = components[pass.next++];
        pass.Visit(component);
        visit(component, [&pass] { return pass.Attached(); });
    }
}

void GameObject::Load()
{
    VisitComponents([this](Component* component, auto attached) {
        if (!suspended)
            component->Load();
        // PostLoad runs even while the object is suspended. Asking the pass is possible after a
        // removal because the component is not deleted before the pass ends.
        if (attached())
            component->PostLoad();
    });
}

void GameObject::Init()
{
    VisitComponents([this](Component* component, auto attached) {
        if (!suspended)
            component->Init();
        if (attached())
            component->Start();
    });
    // Set only after the walk: until then AddComponent merely appends a newcomer, and the walk
    // above reaches it by itself.
    started = true;
    EventSystem::Connect(this, this, "DestroyGameObject", &GameObject::OnDestroyGameObject);
}

void GameObject::Update(float dt)
{
    VisitComponents([this, dt](Component* component, auto attached) {
        if (!suspended)
            component->Update(dt);
        if (attached())
            component->PostUpdate(dt);
    });
}

void GameObject::FixedUpdate(float dt)
{
    VisitComponents([dt](Component* component, auto) { component->FixedUpdate(dt); });
}

void GameObject::Draw()
{
    VisitComponents([](Component* component, auto) { component->Draw(); });
}

void GameObject::DebugDraw()
{
    VisitComponents([](Component* component, auto) { component->DebugDraw(); });
}

void GameObject::Shutdown()
{
    VisitComponents([](Component* component, auto) { component->Shutdown(); });
    // Lerps registered for this object must not go on once it has shut down.
    UILerpManager::GetInstance()->RemoveLerps(this);
}

void GameObject::Unload()
{
    VisitComponents([](Component* component, auto) { component->Unload(); });
}

void GameObject::DrawEditor()
{
    if (!SerializeField::EditorActive())
        return;
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        // The index keeps ImGui's ids apart when two components share a name.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::CollapsingHeader(components[i]->GetName().c_str()))
            components[i]->DrawEditor();
        ImGui::PopID();
    }
}

void GameObject::Deserialize(const JsonValue& value)
{
    ReadAt(value, 0);
}

void GameObject::ReadAt(const JsonValue& value, int depth)
{
    SerializableObject::Deserialize(value);
    if (const JsonValue* list = Section(value, "Components", name))
    {
        for (auto member = list->MemberBegin(); member != list->MemberEnd(); ++member)
        {
            const std::string className(member->name.GetString(), member->name.GetStringLength());
            // Owned here until AddComponent takes over, so an exception while its fields are read
            // doesn't leak it. Reading first also means that AddComponent receives a filled
            // component.
            std::unique_ptr<Component> component(ComponentFactory::GetInstance()->Create(className));
            component->Deserialize(member->value);
            AddComponent(component.release());
            HV_LOG(Logger::INFO, "Adding component: ", className);
        }
    }
    if (const JsonValue* list = Section(value, "Children", name))
    {
        // Every walk over the tree recurses once per level: a bounded depth keeps them off the end of the stack.
        if (depth >= MaxReadDepth && list->MemberCount() > 0)
            HV_FAIL("The children of \"" + name + "\" are nested more than " + std::to_string(MaxReadDepth) +
                    " levels deep.");
        for (auto member = list->MemberBegin(); member != list->MemberEnd(); ++member)
        {
            GameObject* child = new GameObject(std::string(member->name.GetString(), member->name.GetStringLength()));
            try
            {
                child->ReadAt(member->value, depth + 1);
            }
            catch (...)
            {
                // The child may already have children of its own, which a plain delete would leave
                // behind as orphans.
                DeleteTree(child);
                throw;
            }
            // Added only once it is fully read, because AddChild recomputes the local values of
            // the child's transform.
            AddChild(child);
        }
    }
}

void GameObject::Serialize(JsonValue& target, JsonAllocator& allocator)
{
    SerializableObject::Serialize(target, allocator);
    JsonValue written(rapidjson::kObjectType);
    for (Component* component : components)
    {
        JsonValue fields(rapidjson::kObjectType);
        component->Serialize(fields, allocator);
        const std::string& key = component->GetName();
        // StringRef stores a pointer and not a copy, so the component's name must outlive the JSON
        // document. AddMember moves the fields out of the local value.
        written.AddMember(rapidjson::StringRef(key.c_str(), key.size()), fields, allocator);
    }
    target.AddMember("Components", written, allocator);
    JsonValue kids(rapidjson::kObjectType);
    for (GameObject* child : children)
    {
        JsonValue childValue(rapidjson::kObjectType);
        child->Serialize(childValue, allocator);
        const std::string& key = child->GetName();
        kids.AddMember(rapidjson::StringRef(key.c_str(), key.size()), childValue, allocator);
    }
    target.AddMember("Children", kids, allocator);
}

// Takes ownership of the component. Before the object has started, or outside a space, it is only
// stored and the object's own Load and Init call it later; afterwards it is started on the spot.
void GameObject::AddComponent(Component* component)
{
    if (component == nullptr)
        return;
    component->parent = this;
    components.push_back(component);
    NoteFrequentComponent(component);
    if (!started || ObjectSpace::Of(this) == nullptr)
        return;
    // A pass over the newcomer alone: a removal from one of its calls ends them.
    Pass pass(*this);
    // Nothing is left to walk to; the pass serves only to notice a removal of the newcomer between
    // its calls.
    pass.next = components.size();
    pass.Visit(component);
    if (!suspended)
    {
        component->Load();
        if (pass.Attached())
            component->Init();
    }
    if (pass.Attached())
        component->PostLoad();
    if (pass.Attached())
        component->Start();
}

void GameObject::RemoveComponent(Component* component)
{
    auto found = std::find(components.begin(), components.end(), component);
    if (component == nullptr || found == components.end())
        return;
    const std::size_t index = static_cast<std::size_t>(found - components.begin());
    components.erase(found);
    // The removed component may be one of the remembered ones, in which case the next of its kind
    // takes its place.
    FindFrequentComponents();
    for (Pass* pass : passes)
        pass->Removed(component, index);
    // Its handlers and lookups end here, though it is deleted only after the passes.
    component->Retire();
    removed.push_back(component);
    // With no walk running nothing else would finish the removal, so it happens at once.
    if (passes.empty())
        FinishRemovals();
}

// Remembers the first component of each of the three kinds in list order; later ones don't replace
// it. FindFrequentComponents relies on this when it clears all three and goes through the list
// again.
void GameObject::NoteFrequentComponent(Component* component)
{
    if (firstTransform == nullptr)
        firstTransform = dynamic_cast<Transform*>(component);
    if (firstCollider == nullptr)
        firstCollider = dynamic_cast<Collider*>(component);
    if (firstReactive == nullptr)
        firstReactive = dynamic_cast<Reactive*>(component);
}

void GameObject::FindFrequentComponents()
{
    firstTransform = nullptr;
    firstCollider = nullptr;
    firstReactive = nullptr;
    for (Component* component : components)
        NoteFrequentComponent(component);
}

void GameObject::FinishRemovals()
{
    // A component's Shutdown may remove others: they join the list.
    while (!removed.empty())
    {
        std::unique_ptr<Component> component(removed.front());
        // Taken off the list before Shutdown, which may call RemoveComponent and so enter this
        // method again; the inner call must not meet the same component. The unique_ptr deletes it
        // even when Shutdown throws.
        removed.erase(removed.begin());
        component->Shutdown();
        component->Unload();
    }
}

void GameObject::AddChild(GameObject* child)
{
    if (child == nullptr || std::find(children.begin(), children.end(), child) != children.end())
        return;
    // A loop in the hierarchy would make every walk over it endless.
    for (const GameObject* above = this; above != nullptr; above = above->parentObject)
        if (above == child)
        {
            HV_LOG(Logger::ERROR, "Cannot make \"", child->GetName(), "\" a child of its own descendant \"", name,
                   "\".");
            return;
        }
    children.push_back(child);
    if (child->parentObject != nullptr && child->parentObject != this)
        Erase(child->parentObject->children, child);
    // Has to be set before RecomputeLocalValues below, which works out values relative to the new
    // parent.
    child->parentObject = this;
    child->suspended = suspended;
    // A destroyed object's descendants go with it, also those given to it afterwards
    // (a card destroyed before it started still builds its badges when it starts).
    if (destroyed)
        child->Destroy();
    // Keeps the child where it is in the world.
    if (Transform* transform = child->GetComponent<Transform>())
        transform->RecomputeLocalValues();
    if (ObjectSpace* space = ObjectSpace::Of(this))
    {
        // The space's suspended state takes precedence over the one copied from the parent above.
        child->suspended = space->suspended;
        space->AddObject(child);
        space->depthOrderDirty = true;
    }
}

// Only cuts the link: the child is not deleted, and its place in a space is left as it is.
void GameObject::DetachChild(GameObject* child)
{
    if (child == nullptr || std::find(children.begin(), children.end(), child) == children.end())
        return;
    Erase(children, child);
    child->parentObject = nullptr;
    // Without a parent the local values are the world values.
    if (Transform* transform = child->GetComponent<Transform>())
        transform->RecomputeLocalValues();
}

// Marks the object and its descendants without deleting anything, so pointers held by running code
// stay valid. GameObjectManager::RemoveDestroyed does the deleting.
void GameObject::Destroy()
{
    destroyed = true;
    for (GameObject* child : children)
        child->Destroy();
}

void GameObject::DeleteTree(GameObject* root)
{
    if (root == nullptr)
        return;
    // Each deleted child leaves the list itself.
    while (!root->children.empty())
        DeleteTree(root->children.front());
    delete root;
}

void GameObject::OnDestroyGameObject(const NamedEvent* event)
{
    (void)event;
    Destroy();
}

void GameObject::ThrowMissingComponent(const std::type_info& type)
{
    throw std::runtime_error("RequireComponent called, component of type\nclass " + TypeName(type) + "\nnot found");
}

} // namespace Halvern
