/*
 * Blends a button's tint and size between its resting, hover and click looks. The mouse handlers
 * only set the state and flags and play sounds; Update does the blending and writes the result to
 * the Sprite and Transform. Init has to run first, because it captures the resting look and
 * derives the target sizes from it. Entering starts the animation, and it ends only when the
 * resting look has been reached again, so in between Update overwrites the tint and scale every
 * frame.
 */
#include "ButtonFeedback.h"

#include "AudioSystem.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "InputManager.h"
#include "Renderer.h"
#include "SpaceLookup.h"
#include "Sprite.h"
#include "Transform.h"
#include "ViewportView.h"

#include <cmath>

namespace Halvern
{

namespace
{
bool Matches(float value, float target)
{
    // One-sided on purpose of the rule: a value of exactly 0 does not match a target of 0.0005,
    // though a value of 0.0005 matches a target of 0.
    if (value == 0.0f && target != 0.0f)
        return false;
    return std::fabs(value - target) < 0.001f;
}
} // namespace

ButtonFeedback::ButtonFeedback() : Component("ButtonFeedback")
{
    RegisterFields();
}

ButtonFeedback::ButtonFeedback(const ButtonFeedback& other)
    : Component(other), onHoverColor(other.onHoverColor), onHoverScale(other.onHoverScale),
      hoverLerpSpeed(other.hoverLerpSpeed), hoverSound(other.hoverSound), onClickColor(other.onClickColor),
      onClickScale(other.onClickScale), clickLerpSpeed(other.clickLerpSpeed), clickSound(other.clickSound),
      baseColor(other.baseColor), baseScale(other.baseScale), currentColor(other.baseColor),
      currentScale(other.baseScale), hoverTargetScale(other.hoverTargetScale), clickTargetScale(other.clickTargetScale),
      state(other.state)
{
    RegisterFields();
}

ButtonFeedback::~ButtonFeedback() = default;

void ButtonFeedback::RegisterFields()
{
    // The colour and scale fields are registered by their first component and a count, which
    // relies on the vector's floats lying one after another.
    AddField("OnHoverColor", &onHoverColor.x, 4);
    AddField("OnHoverScale", &onHoverScale.x, 2);
    AddField("HoverLerpSpeed", &hoverLerpSpeed);
    AddField("HoverSound", &hoverSound);
    AddField("OnClickColor", &onClickColor.x, 4);
    AddField("OnClickScale", &onClickScale.x, 2);
    AddField("ClickLerpSpeed", &clickLerpSpeed);
    AddField("ClickSound", &clickSound);
}

Component* ButtonFeedback::Clone() const
{
    return new ButtonFeedback(*this);
}

void ButtonFeedback::Init()
{
    GameObject* owner = GetOwner();
    if (const Transform* transform = owner->GetComponent<Transform>())
        baseScale = currentScale = transform->scale;
    if (const Sprite* sprite = owner->GetComponent<Sprite>())
        baseColor = currentColor = sprite->tint;
    // The scales are factors on the button's own size, while the colours replace the tint
    // outright. A base of (2, 1) with a click scale of 1.1 gives (2.2, 1.1).
    hoverTargetScale = baseScale * onHoverScale;
    clickTargetScale = baseScale * onClickScale;
    EventSystem::Connect(owner, this, "MouseButtonPressed", &ButtonFeedback::OnMouseButtonPressed);
    EventSystem::Connect(owner, this, "MouseExit", &ButtonFeedback::OnMouseExit);
    EventSystem::Connect(owner, this, "MouseEnter", &ButtonFeedback::OnMouseEnter);
}

void ButtonFeedback::OnMouseButtonPressed(const MouseButtonEvent* event)
{
    if (event->button != 0)
        return;
    state = Click;
    // Remembers the press apart from the state, which leaving the button resets to Rest.
    clicked = true;
    if (!clickSound.empty())
        AudioSystem::GetInstance()->PlayEvent(clickSound);
}

void ButtonFeedback::OnMouseEnter(const MouseCursorEvent*)
{
    hovered = true;
    if (!hoverSound.empty())
        AudioSystem::GetInstance()->PlayEvent(hoverSound);
    // Coming back with the press still pending resumes the click look instead of the hover look.
    state = clicked ? Click : Hover;
    animating = true;
}

void ButtonFeedback::OnMouseExit(const MouseCursorEvent*)
{
    // clicked and animating stay as they are: the first lets a held press resume on return, the
    // second keeps Update running for the blend back.
    state = Rest;
    hovered = false;
}

bool ButtonFeedback::ColorsMatch(const glm::vec4& value, const glm::vec4& target)
{
    for (int i = 0; i < 4; ++i)
        if (!Matches(value[i], target[i]))
            return false;
    return true;
}

bool ButtonFeedback::ScalesMatch(const glm::vec2& value, const glm::vec2& target)
{
    return Matches(value.x, target.x) && Matches(value.y, target.y);
}

void ButtonFeedback::Update(float)
{
    GameObject* owner = GetOwner();
    Transform* transform = owner->GetComponent<Transform>();
    Sprite* sprite = owner->GetComponent<Sprite>();
    if (!transform || !sprite)
        return;
    // A press that ends away from the button is dropped.
    if (!hovered && InputManager::keyStates[0].released)
        clicked = false;
    if (!animating)
        return;

    float t = clickLerpSpeed;
    glm::vec4 colour = baseColor;
    glm::vec2 scale = baseScale;
    if (state == Hover)
    {
        t = hoverLerpSpeed;
        colour = onHoverColor;
        scale = hoverTargetScale;
    }
    else if (state == Click)
    {
        colour = onClickColor;
        scale = clickTargetScale;
    }
    // Each frame covers the fraction t of the remaining distance. With t 0.2 a tint going from 1.0
    // to 0.6 passes 0.92 and then 0.856, so it nears the target without landing on it, and the
    // checks below need a tolerance.
    currentColor = colour * t + currentColor * (1.0f - t);
    currentScale = scale * t + currentScale * (1.0f - t);

    // Snaps to the exact resting look before stopping, so no small remainder is left on the
    // button.
    if (state == Rest && ColorsMatch(currentColor, baseColor) && ScalesMatch(currentScale, baseScale))
    {
        currentColor = baseColor;
        currentScale = baseScale;
        // Only this branch stops the animation; a hovered button keeps blending.
        animating = false;
    }
    else if (state == Click && InputManager::keyStates[0].up && ColorsMatch(currentColor, onClickColor) &&
             ScalesMatch(currentScale, clickTargetScale))
    {
        clicked = false;
        state = Hover;
    }
    sprite->tint = currentColor;
    transform->SetScale(currentScale);
}

void ButtonFeedback::DebugDraw()
{
    const Transform* transform = GetOwner()->GetComponent<Transform>();
    Space* space = SpaceOf(this);
    if (!transform || !space || !space->sceneView)
        return;
    const glm::vec4 pixel = space->sceneView->ScreenToWorld(glm::vec4(2.0f, 2.0f, 1.0f, 1.0f), 0);
    const float x = transform->translation.x, y = transform->translation.y;
    for (int i = 0; i < 3; ++i)
    {
        // The first rectangle lies exactly on the button's edge and the next two step outwards;
        // the middle one is white to stand out between the other two.
        const float w = static_cast<float>(i) * pixel.x + transform->scale.x / 2.0f;
        const float h = static_cast<float>(i) * pixel.y + transform->scale.y / 2.0f;
        const glm::vec4 colour = i == 1 ? glm::vec4(1.0f) : glm::vec4(0.996f, 0.004f, 0.604f, 1.0f);
        const glm::vec3 corners[4] = {
            {x - w, y - h, 1.0f}, {x + w, y - h, 1.0f}, {x + w, y + h, 1.0f}, {x - w, y + h, 1.0f}};
        // The corners run round the rectangle, and the modulo joins the last one back to the
        // first.
        for (int side = 0; side < 4; ++side)
            Renderer::DrawLine(corners[side], corners[(side + 1) % 4], 2.0f, colour, 3);
    }
}

} // namespace Halvern
