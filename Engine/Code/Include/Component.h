#pragma once

#include "SerializableObject.h"

#include <string>

namespace Halvern
{

class GameObject;

// Behaviour and data attached to one GameObject, which owns and deletes it.
// The object name is the class name: the factory finds prototypes by it and
// the object writer uses it as the JSON key.
class Component : public SerializableObject
{
public:
    explicit Component(const std::string& name);
    // A copy is attached to nothing; the derived copy registers its fields again.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    // A new component of the same class carrying the same field values, attached to nothing.
    virtual Component* Clone() const = 0;
    // Start, PostLoad and PostUpdate run even while the object is suspended.
    virtual void Start() {}
    virtual void PostLoad() {}
    virtual void PostUpdate(float dt) { (void)dt; }

    // The object this component is attached to (its parent link); null when detached.
    GameObject* GetOwner() const;

private:
    // The parent link the owner was last cast from, and what the cast gave:
    // asked for many times a frame, the link rarely changes.
    mutable const HalvernObject* ownerLink = nullptr;
    mutable GameObject* owner = nullptr;
};

} // namespace Halvern
