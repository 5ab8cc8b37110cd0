/*
 * Destroys objects that touch its owner, tinting their sprite red first. Each Update searches the
 * owner's space for objects with a CircleCollider and tests them against the owner's circle, which
 * Init has looked up. A candidate is measured by its Transform, not by its collider's radius.
 */
#include "CollisionColorChange.h"

#include "CircleCollider.h"
#include "GameObject.h"
#include "ObjectSpace.h"
#include "SerializeField.h"
#include "Transform.h"

namespace Halvern
{

namespace
{
// The first sprite's tint becomes opaque red. Written through the sprite's
// "tint" data field, so nothing more of the sprite class is needed here.
void TintRed(const GameObject* object)
{
    // The search ends at the first sprite, whether or not it has a "tint" field.
    for (Component* component : object->GetComponentList())
    {
        if (component->GetName() != "Sprite")
            continue;
        for (SerializeField* field : component->fields)
        {
            if (field->name != "tint")
                continue;
            JsonDocument red;
            red.SetArray();
            for (double channel : {1.0, 0.0, 0.0, 1.0})
                red.PushBack(JsonValue(channel), red.GetAllocator());
            field->SetValue(red);
            return;
        }
        return;
    }
}
} // namespace

CollisionColorChange::CollisionColorChange() : Component("CollisionColorChange") {}

CollisionColorChange::CollisionColorChange(const CollisionColorChange& other) : Component(other) {}

CollisionColorChange::~CollisionColorChange() = default;

Component* CollisionColorChange::Clone() const
{
    return new CollisionColorChange(*this);
}

void CollisionColorChange::Init()
{
    const GameObject* owner = GetOwner();
    // Looked up once, so a circle added to the owner later goes unnoticed until Init runs again.
    // While it is null, Update does nothing.
    ownCircle = owner != nullptr ? owner->GetComponent<CircleCollider>() : nullptr;
}

void CollisionColorChange::Update(float dt)
{
    (void)dt;
    GameObject* owner = GetOwner();
    if (ownCircle == nullptr || owner == nullptr)
        return;
    ObjectSpace* space = ObjectSpace::Of(owner);
    if (space == nullptr)
        return;
    // The result is a local list of pointers, so the loop does not walk the space's own container
    // while it destroys objects.
    const std::vector<GameObject*> candidates = space->objectManager.FindObjects(
        [](const GameObject* object) { return object->GetComponent<CircleCollider>() != nullptr; });
    for (GameObject* candidate : candidates)
    {
        if (candidate == owner)
            continue;
        const Transform* transform = candidate->GetComponent<Transform>();
        if (transform == nullptr)
            continue;
        // The candidate's own circle is not consulted, only its Transform.
        const CircleCollider probe(transform->translation, transform->scale.x * 0.5f);
        // The probe's radius is half the horizontal scale. With scale.x 4 it is 2, so an own
        // circle of radius 1 hits when the centres are less than 3 apart.
        if (!ownCircle->CollidesWithCircle(probe))
            continue;
        TintRed(candidate);
        candidate->Destroy();
    }
}

} // namespace Halvern
