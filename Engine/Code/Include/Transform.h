#pragma once

#include "Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace Halvern
{

// Places an object in its space: translation, rotation about +z (radians),
// scale and a z position that also orders drawing and picking. Every value is
// kept twice, in world terms and relative to the parent object's Transform
// (a parent without one counts as the identity), and every change is pushed
// down to the children.
//
// The fields are public for reading; change them only through the setters,
// which keep the world and local values in step.
class Transform : public Component
{
public:
    Transform();
    // World and local values both from the arguments.
    Transform(const glm::vec2& translation, const glm::vec2& scale, float rotation, float zPos);
    // All ten values copied; the copy registers its own fields.
    Transform(const Transform& other);
    ~Transform() override;

    // Shows the local values under a parent and the world values otherwise,
    // and writes edits back through the local setters. Needs an ImGui context.
    void DrawEditor() override;
    Component* Clone() const override;
    // Derives the local values from the world values read from data.
    void Start() override;

    // The world matrix: the parent chain's matrices times the cached local one.
    glm::mat4 GetMatrix();

    // Each setter does nothing at all when given the value it already holds.
    void SetTranslation(const glm::vec2& value);
    void SetRotation(float value);
    void SetScale(const glm::vec2& value);
    // Also asks the object's space to re-sort by depth.
    void SetZPos(float value);
    void SetLocalTranslation(const glm::vec2& value);
    void SetLocalRotation(float value);
    void SetLocalScale(const glm::vec2& value);
    void SetLocalZPos(float value);

    // Children's world values from their local ones, depth first.
    void UpdateChildTranslations();
    void UpdateChildRotations();
    void UpdateChildScales();
    void UpdateChildZPos();

    // Local values from the world values against the current parent, then the
    // matrix is marked for rebuilding. Run when the object gets or loses a parent.
    void RecomputeLocalValues();
    // The first Transform of the owner's parent object; null without one.
    Transform* GetParentTransform() const;

    glm::vec2 translation{0.0f, 0.0f};
    float rotation = 0.0f;
    glm::vec2 scale{1.0f, 1.0f};
    float zPos = -1.0f;

    glm::vec2 localTranslation{0.0f, 0.0f};
    float localRotation = 0.0f;
    glm::vec2 localScale{1.0f, 1.0f};
    float localZPos = -1.0f;

    // The local matrix, rebuilt from the local values when dirty.
    glm::mat4 matrix{1.0f};
    bool dirty = true;

private:
    void RegisterFields();
    void MarkDepthOrderDirty();
};

} // namespace Halvern
