#pragma once

#include "Component.h"
#include "Random.h"

#include <optional>

#include <string>
#include <vector>

namespace Halvern
{

class CameraShake;
class NamedEvent;
struct PostEffect;
class Transform;

// Drives its space's view: places it at the object's transform plus a random
// shake that dies away, eases the zoom toward a target on zoom events, and feeds
// the "Chromatic" offset (grows with the shake) and the "Vignette" radius
// (closes in as the view zooms in).
class Camera : public Component
{
public:
    Camera();
    // Every member but the transform and the post effects, the generator's state
    // included, so every copy of a prototype shakes the same way.
    Camera(const Camera& other);
    ~Camera() override;

    // Needs the object's Transform (throws without one).
    void Init() override;
    void Update(float dt) override;
    Component* Clone() const override;

    void OnZoomIn(const NamedEvent* event);
    void OnZoomOut(const NamedEvent* event);
    // Sets the shake (not added to what is left of it).
    void OnShakeEvent(const NamedEvent* event);
    void OnCameraShake(const CameraShake* event);

    // The uniforms the post effects get for the present shake and zoom.
    float ChromaticOffset() const;
    float VignetteRadius() const;
    void ApplyPostEffects();

    float zoom = 1.0f;
    std::vector<std::string> zoomInEvents;
    std::vector<std::string> zoomOutEvents;
    std::vector<std::string> shakeEvents;
    float defaultZoomIn = 1.03f;
    float defaultZoomOut = 1.0f;
    float screenshakeRadius = 1.0f;
    float defaultShakeStrength = 1.0f;
    float abberationStrength = 0.06f;

    Transform* transform = nullptr;
    float zoomStart = 1.0f;
    float zoomTarget = 1.0f;
    float zoomElapsed = 0.0f;
    float zoomDuration = 0.0f;
    // Seeded afresh ("Random Seed") when first needed, by the first copy or the first
    // update, so a prototype that is never used draws no seed; copies carry its state.
    mutable std::optional<Random> random;
    float shakeOffset[2] = {0.0f, 0.0f};
    float shake = 0.0f;
    // Per second.
    float shakeDecay = 0.5f;
    float vignetteRadiusRest = 1.5f;
    float vignetteRadiusZoomed = 0.9f;
    // The space's entries, by position: the list never changes after the space's Load.
    int chromatic = -1;
    int vignette = -1;

    static constexpr float kZoomSeconds = 0.5f;

private:
    void RegisterFields();
    void StartZoom(float target);
    PostEffect* Effect(int index) const;
    Random& Generator() const;
};

} // namespace Halvern
