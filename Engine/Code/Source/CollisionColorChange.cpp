#include "CollisionColorChange.h"

#include "CircleCollider.h"
#include "GameObject.h"
#include "ObjectSpace.h"
#include "Sprite.h"
#include "Transform.h"

namespace Halvern
{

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
        if (!ownCircle->CollidesWithCircle(probe))
            continue;
        if (Sprite* sprite = candidate->GetComponent<Sprite>())
            sprite->tint = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
        candidate->Destroy();
    }
}

} // namespace Halvern
