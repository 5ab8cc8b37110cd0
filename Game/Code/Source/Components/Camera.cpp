/*
 * Moves a space's view with its object and adds shake and zoom on request. Init connects the
 * configured event names and looks up the two post effects. The event handlers only set the shake
 * or start a zoom, and Update does the rest: it advances both, passes them to the shaders, then
 * writes position, rotation and zoom to the view.
 */
#include "Camera.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "Renderer.h"
#include "ShaderSource.h"
#include "SpaceLookup.h"
#include "Transform.h"
#include "ViewportView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Halvern
{

Camera::Camera() : Component("Camera")
{
    RegisterFields();
}

Camera::Camera(const Camera& other)
    : Component(other), zoom(other.zoom), zoomInEvents(other.zoomInEvents), zoomOutEvents(other.zoomOutEvents),
      shakeEvents(other.shakeEvents), defaultZoomIn(other.defaultZoomIn), defaultZoomOut(other.defaultZoomOut),
      screenshakeRadius(other.screenshakeRadius), defaultShakeStrength(other.defaultShakeStrength),
      abberationStrength(other.abberationStrength), zoomStart(other.zoomStart), zoomTarget(other.zoomTarget),
      zoomElapsed(other.zoomElapsed), zoomDuration(other.zoomDuration), random(other.Generator()), shake(other.shake),
      shakeDecay(other.shakeDecay), vignetteRadiusRest(other.vignetteRadiusRest),
      vignetteRadiusZoomed(other.vignetteRadiusZoomed)
{
    // An array member cannot be copied from another array in the initializer list, so its elements
    // are assigned here. RegisterFields then runs again because the fields are registered by the
    // address of this object's own members.
    shakeOffset[0] = other.shakeOffset[0];
    shakeOffset[1] = other.shakeOffset[1];
    RegisterFields();
}

Camera::~Camera() = default;

void Camera::RegisterFields()
{
    AddField("zoom", &zoom);
    AddField("zoomInEvents", &zoomInEvents);
    AddField("zoomOutEvents", &zoomOutEvents);
    AddField("shakeEvents", &shakeEvents);
    AddField("defaultZoomIn", &defaultZoomIn);
    AddField("defaultZoomOut", &defaultZoomOut);
    AddField("screenshakeRadius", &screenshakeRadius);
    AddField("defaultShakeStrength", &defaultShakeStrength);
    AddField("abberationStrength", &abberationStrength);
}

// It is const so that the copy constructor can call it on its source: the source is seeded first
// if need be, and both then continue from the same state.
Random& Camera::Generator() const
{
    if (!random)
        random.emplace("Random Seed");
    return *random;
}

Component* Camera::Clone() const
{
    return new Camera(*this);
}

void Camera::Init()
{
    GameObject* owner = GetOwner();
    transform = owner->RequireComponent<Transform>();
    Space* space = SpaceOf(this);
    // Pairs each list of names with its handler. Every name is connected on both the space and the
    // owner, so two zoom-in names make four connections, and an event sent to either target is
    // heard.
    const struct
    {
        const std::vector<std::string>& names;
        void (Camera::*handler)(const NamedEvent*);
    } lists[] = {
        {zoomInEvents, &Camera::OnZoomIn}, {zoomOutEvents, &Camera::OnZoomOut}, {shakeEvents, &Camera::OnShakeEvent}};
    for (const auto& list : lists)
        for (const std::string& name : list.names)
        {
            EventSystem::Connect(space, this, name, list.handler);
            EventSystem::Connect(owner, this, name, list.handler);
        }
    EventSystem::Connect(space, this, "CameraShake", &Camera::OnCameraShake);

    // -1 stands for "not found", which Effect answers with null. The "< 0" tests below keep the
    // first entry when several share a shader name.
    chromatic = vignette = -1;
    if (space)
        for (std::size_t i = 0; i < space->postEffects.size(); ++i)
        {
            const ShaderSource* shader = space->postEffects[i].shader;
            const std::string name = shader ? shader->GetName() : std::string();
            if (name == "Chromatic" && chromatic < 0)
                chromatic = static_cast<int>(i);
            else if (name == "Vignette" && vignette < 0)
                vignette = static_cast<int>(i);
        }
    // Gives the uniforms their values at rest before the first Update.
    ApplyPostEffects();
}

void Camera::StartZoom(float target)
{
    // Starting from the present zoom rather than the old target keeps the view from jumping when
    // an event arrives in the middle of a zoom.
    zoomStart = zoom;
    zoomTarget = target;
    zoomDuration = kZoomSeconds;
    zoomElapsed = 0.0f;
}

void Camera::OnZoomIn(const NamedEvent*)
{
    StartZoom(defaultZoomIn);
}

void Camera::OnZoomOut(const NamedEvent*)
{
    StartZoom(defaultZoomOut);
}

void Camera::OnShakeEvent(const NamedEvent*)
{
    // With the default strength of 1 the shake starts at 0.1, and at a decay of 0.5 per second it
    // is gone after 0.2 seconds.
    shake = defaultShakeStrength * 0.1f;
}

void Camera::OnCameraShake(const CameraShake* event)
{
    shake = defaultShakeStrength * event->strength * 0.1f;
}

void Camera::Update(float dt)
{
    if (!transform)
        return;
    shake = std::max(0.0f, shake - dt * shakeDecay);

    // A value every frame, shaking or not, so the sequence does not depend on the shakes.
    const std::uint32_t v = Generator().Next();
    // Maps the 32-bit value to an angle in [0, 2 pi). A v of 0 wraps to 4294967295 in the unsigned
    // subtraction, so the fraction still stays below 1; a v of 1073741825 gives a quarter turn.
    const double theta = static_cast<double>(v - 1u) / 4294967296.0 * 2.0 * std::numbers::pi;
    // The logarithm is exactly 0 when the shake is 0, so the offset vanishes at rest. A shake of
    // 0.1 gives about 0.14 times the radius.
    const float magnitude = std::log2(shake + 1.0f) * screenshakeRadius;
    shakeOffset[0] = static_cast<float>(std::cos(theta)) * magnitude;
    shakeOffset[1] = static_cast<float>(std::sin(theta)) * magnitude;

    zoomElapsed += dt;
    // A zero duration (at rest) goes straight to the target, never through 0 / 0.
    const float r = zoomDuration > 0.0f ? zoomElapsed / zoomDuration : 1.0f;
    if (r < 1.0f)
    {
        // A cubic ease-out: u runs from -1 to 0, so the zoom moves fast at first and settles
        // gently. Halfway, u is -0.5 and the factor 0.875, which puts a zoom from 1 to 1.03 at
        // about 1.026.
        const float u = r - 1.0f;
        zoom = zoomStart + (zoomTarget - zoomStart) * (u * u * u + 1.0f);
    }
    else
        zoom = zoomTarget;

    // Comes before the view is looked up, so the effects follow the shake and zoom even in a space
    // that has no sceneView.
    ApplyPostEffects();

    Space* space = SpaceOf(this);
    ViewportView* view = space ? space->sceneView : nullptr;
    if (!view)
        return;
    view->cameraPosition = transform->translation + glm::vec2(shakeOffset[0], shakeOffset[1]);
    view->UpdateViewMatrix();
    view->cameraRotation = transform->rotation;
    view->UpdateViewMatrix();
    view->cameraZoom = zoom;
    view->UpdateViewMatrix();
}

float Camera::ChromaticOffset() const
{
    return abberationStrength * shake;
}

float Camera::VignetteRadius() const
{
    // Maps zoom 1 to 0 and a zoom of 16/15 to 1, with the same cubic ease between. At 1.03, a is
    // 0.45 and eases to about 0.83, so the radius goes from 1.5 to about 1.0. The clamp holds the
    // rest radius for zooms below 1 and the zoomed radius for those above 16/15.
    float a = 15.0f * zoom - 15.0f;
    if (a < 1.0f)
    {
        const float u = a - 1.0f;
        a = u * u * u + 1.0f;
    }
    const float b = std::clamp(a, 0.0f, 1.0f);
    return vignetteRadiusRest + (vignetteRadiusZoomed - vignetteRadiusRest) * b;
}

PostEffect* Camera::Effect(int index) const
{
    Space* space = SpaceOf(this);
    // Covers a camera outside a space as well as the -1 of an effect that was not found. The
    // pointer leads into the space's own list, so it is fetched anew for each use instead of being
    // kept.
    if (!space || index < 0 || index >= static_cast<int>(space->postEffects.size()))
        return nullptr;
    return &space->postEffects[static_cast<std::size_t>(index)];
}

void Camera::ApplyPostEffects()
{
    const struct
    {
        int index;
        const char* uniform;
        float value;
    } settings[] = {{chromatic, "offset", ChromaticOffset()}, {vignette, "radius", VignetteRadius()}};
    for (const auto& setting : settings)
    {
        PostEffect* effect = Effect(setting.index);
        if (!effect || !effect->shader)
            continue;
        // A uniform is set on the program in use, so the shader has to be bound first.
        effect->shader->Bind();
        effect->shader->SetUniform(setting.uniform, setting.value);
        HV_CHECK_GL();
    }
}

} // namespace Halvern
