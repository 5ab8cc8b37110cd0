/*
 * Keeps an object's placement twice, as world values and as values relative to its parent, and
 * holds the two in step. Setting either side derives the other from the parent, marks the cached
 * matrix stale and pushes new world values down through the children, whose local values stay as
 * they were. The matrix is built from the local values alone, and GetMatrix multiplies in the
 * parents on each call. Code that writes the world fields directly must call RecomputeLocalValues
 * afterwards, as Start does.
 */
#include "Transform.h"

#include "GameObject.h"
#include "ObjectSpace.h"
#include "SerializeField.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>
#include <vector>

namespace Halvern
{

namespace
{
// The w of 1 lets the matrix's translation apply; a 0 there would turn and scale the point but not
// move it.
glm::vec2 TransformPoint(const glm::mat4& matrix, const glm::vec2& point)
{
    const glm::vec4 result = matrix * glm::vec4(point.x, point.y, 0.0f, 1.0f);
    return {result.x, result.y};
}

// Children are walked over a copy: what the walk calls must not disturb it.
std::vector<GameObject*> ChildrenOf(const Transform& transform)
{
    const GameObject* owner = transform.GetOwner();
    return owner != nullptr ? owner->GetChildren() : std::vector<GameObject*>();
}

// Children without a Transform are skipped, and so is everything below them.
template <typename Step>
void ForEachChildTransform(const std::vector<GameObject*>& children, Step step)
{
    for (GameObject* child : children)
        if (Transform* childTransform = child->GetComponent<Transform>())
            step(*childTransform);
}
} // namespace

Transform::Transform() : Component("Transform")
{
    RegisterFields();
}

Transform::Transform(const glm::vec2& translation, const glm::vec2& scale, float rotation, float zPos)
    : Component("Transform"), translation(translation), rotation(rotation), scale(scale), zPos(zPos),
      localTranslation(translation), localRotation(rotation), localScale(scale), localZPos(zPos)
{
    RegisterFields();
}

// The matrix and its dirty flag are copied as a pair, so a stale cache stays marked stale in the
// copy.
Transform::Transform(const Transform& other)
    : Component(other), translation(other.translation), rotation(other.rotation), scale(other.scale), zPos(other.zPos),
      localTranslation(other.localTranslation), localRotation(other.localRotation), localScale(other.localScale),
      localZPos(other.localZPos), matrix(other.matrix), dirty(other.dirty)
{
    RegisterFields();
}

Transform::~Transform() = default;

void Transform::RegisterFields()
{
    AddField("translation", glm::value_ptr(translation), 2);
    AddField("scale", glm::value_ptr(scale), 2);
    AddField("rotation", &rotation);
    AddField("zPos", &zPos);
}

Component* Transform::Clone() const
{
    return new Transform(*this);
}

// The constructor makes local and world values equal, which is right just for an object without a
// parent, so the local ones are worked out here.
void Transform::Start()
{
    RecomputeLocalValues();
}

Transform* Transform::GetParentTransform() const
{
    const GameObject* owner = GetOwner();
    if (owner == nullptr || owner->GetParentObject() == nullptr)
        return nullptr;
    return owner->GetParentObject()->GetComponent<Transform>();
}

glm::mat4 Transform::GetMatrix()
{
    if (dirty)
    {
        const glm::mat4 identity(1.0f);
        // Read from right to left: a point is scaled, then turned, then moved. With scale 2, a
        // quarter turn and translation (5, 0), the point (1, 0) goes to (2, 0), (0, 2) and then
        // (5, 2).
        matrix = glm::translate(identity, glm::vec3(localTranslation, localZPos)) *
                 glm::rotate(identity, localRotation, glm::vec3(0.0f, 0.0f, 1.0f)) *
                 glm::scale(identity, glm::vec3(localScale, 1.0f));
        dirty = false;
    }
    // The cache holds no parent's share, so a parent that moves needs no rebuild here.
    if (Transform* parentTransform = GetParentTransform())
        return parentTransform->GetMatrix() * matrix;
    return matrix;
}

void Transform::RecomputeLocalValues()
{
    if (Transform* parentTransform = GetParentTransform())
    {
        // With a parent at (10, 0), scale 2 and no rotation, a world translation of (14, 0)
        // becomes the local (2, 0), since the inverse takes off 10 and halves the rest.
        localTranslation = TransformPoint(glm::inverse(parentTransform->GetMatrix()), translation);
        localRotation = rotation - parentTransform->rotation;
        localScale = scale / parentTransform->scale;
        localZPos = zPos - parentTransform->zPos;
    }
    else
    {
        localTranslation = translation;
        localRotation = rotation;
        localScale = scale;
        localZPos = zPos;
    }
    dirty = true;
}

void Transform::SetTranslation(const glm::vec2& value)
{
    if (value == translation)
        return;
    translation = value;
    Transform* parentTransform = GetParentTransform();
    localTranslation = parentTransform ? TransformPoint(glm::inverse(parentTransform->GetMatrix()), value) : value;
    dirty = true;
    UpdateChildTranslations();
}

void Transform::SetRotation(float value)
{
    if (value == rotation)
        return;
    rotation = value;
    Transform* parentTransform = GetParentTransform();
    localRotation = parentTransform ? value - parentTransform->rotation : value;
    dirty = true;
    UpdateChildRotations();
    // Turning this object also swings its children around it: with this object at the origin,
    // scale 1 and a quarter turn, a child with local translation (1, 0) gets the world translation
    // (0, 1).
    UpdateChildTranslations();
}

void Transform::SetScale(const glm::vec2& value)
{
    if (value == scale)
        return;
    scale = value;
    Transform* parentTransform = GetParentTransform();
    localScale = parentTransform ? value / parentTransform->scale : value;
    dirty = true;
    UpdateChildScales();
    UpdateChildTranslations();
}

void Transform::SetZPos(float value)
{
    if (value == zPos)
        return;
    zPos = value;
    Transform* parentTransform = GetParentTransform();
    localZPos = parentTransform ? value - parentTransform->zPos : value;
    dirty = true;
    UpdateChildZPos();
    MarkDepthOrderDirty();
}

void Transform::SetLocalTranslation(const glm::vec2& value)
{
    // DrawEditor calls the local setters whenever it draws, so this test keeps an idle editor from
    // walking the children.
    if (value == localTranslation)
        return;
    localTranslation = value;
    Transform* parentTransform = GetParentTransform();
    translation = parentTransform ? TransformPoint(parentTransform->GetMatrix(), value) : value;
    dirty = true;
    UpdateChildTranslations();
}

void Transform::SetLocalRotation(float value)
{
    if (value == localRotation)
        return;
    localRotation = value;
    Transform* parentTransform = GetParentTransform();
    rotation = parentTransform ? value + parentTransform->rotation : value;
    dirty = true;
    UpdateChildRotations();
    UpdateChildTranslations();
}

void Transform::SetLocalScale(const glm::vec2& value)
{
    if (value == localScale)
        return;
    localScale = value;
    Transform* parentTransform = GetParentTransform();
    scale = parentTransform ? value * parentTransform->scale : value;
    dirty = true;
    UpdateChildScales();
    UpdateChildTranslations();
}

void Transform::SetLocalZPos(float value)
{
    if (value == localZPos)
        return;
    localZPos = value;
    Transform* parentTransform = GetParentTransform();
    zPos = parentTransform ? value + parentTransform->zPos : value;
    dirty = true;
    UpdateChildZPos();
    MarkDepthOrderDirty();
}

void Transform::UpdateChildTranslations()
{
    // The world matrix costs a walk up the chain: only build it for children.
    const std::vector<GameObject*> children = ChildrenOf(*this);
    if (children.empty())
        return;
    const glm::mat4 world = GetMatrix();
    ForEachChildTransform(children, [&](Transform& child) {
        // The local translation is the fixed input, so repeated updates don't add up errors.
        child.translation = TransformPoint(world, child.localTranslation);
        child.dirty = true;
        child.UpdateChildTranslations();
    });
}

void Transform::UpdateChildRotations()
{
    // This object's rotation must already hold its new value, since each child adds it to its own
    // local one and then does the same for the children below.
    ForEachChildTransform(ChildrenOf(*this), [&](Transform& child) {
        child.rotation = child.localRotation + rotation;
        child.dirty = true;
        child.UpdateChildRotations();
        // The grandchildren need new positions as well, because the child's matrix includes the
        // turn.
        child.UpdateChildTranslations();
    });
}

void Transform::UpdateChildScales()
{
    ForEachChildTransform(ChildrenOf(*this), [&](Transform& child) {
        child.scale = child.localScale * scale;
        child.dirty = true;
        child.UpdateChildScales();
        child.UpdateChildTranslations();
    });
}

void Transform::UpdateChildZPos()
{
    ForEachChildTransform(ChildrenOf(*this), [&](Transform& child) {
        child.zPos = child.localZPos + zPos;
        child.dirty = true;
        child.UpdateChildZPos();
    });
}

// Only an object directly in a space orders the space's drawing; the space
// re-sorts before it next draws.
void Transform::MarkDepthOrderDirty()
{
    const GameObject* owner = GetOwner();
    if (owner == nullptr)
        return;
    if (ObjectSpace* space = ObjectSpace::Of(owner))
        space->depthOrderDirty = true;
}

void Transform::DrawEditor()
{
    if (!SerializeField::EditorActive())
        return;
    const bool underParent = GetParentTransform() != nullptr;
    // Edits go to copies, so that the setters below still see the old values and can tell a
    // change.
    glm::vec2 shownTranslation = underParent ? localTranslation : translation;
    glm::vec2 shownScale = underParent ? localScale : scale;
    float shownRotation = underParent ? localRotation : rotation;
    float shownZPos = underParent ? localZPos : zPos;

    ImGui::PushID(this);
    ImGui::DragFloat2("Translation", glm::value_ptr(shownTranslation), 0.01f);
    ImGui::DragFloat2("Scale", glm::value_ptr(shownScale), 0.01f);
    // Degrees on screen, radians stored.
    float degrees = shownRotation * 360.0f / 6.2831855f;
    // Converted back just on an edit, because a trip through degrees and back can alter the last
    // bits and would then count as a change. A slider at 90 stores about 1.5708.
    if (ImGui::SliderFloat("Rotation", &degrees, -360.0f, 360.0f, "%.0f deg"))
        shownRotation = degrees * 6.2831855f / 360.0f;
    // Equal limits of 0 leave the drag unbounded.
    ImGui::DragFloat("ZPosition", &shownZPos, 0.01f, 0.0f, 0.0f, "%.3f");
    ImGui::PopID();

    // Unchanged values fall through the setters' equality test.
    SetLocalTranslation(shownTranslation);
    SetLocalScale(shownScale);
    SetLocalRotation(shownRotation);
    SetLocalZPos(shownZPos);
}

} // namespace Halvern
