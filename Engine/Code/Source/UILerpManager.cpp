/*
 * Eases an object's position, scale or sprite tint towards a target, and can send a named event at
 * the end. There is at most one lerp for a pair of kind and object; adding it again replaces its
 * target, rate and event in place. Update steps the lerps one by one: Step moves the value or,
 * once it is close enough, sets the target exactly, removes the lerp and sends the event. The list
 * is ordered by serial, and Update relies on this to keep its place while entries come and go.
 */
#include "UILerpManager.h"

#include "Event.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Logger.h"
#include "Tinted.h"
#include "Transform.h"

#include <algorithm>
#include <cmath>

namespace Halvern
{

namespace
{
constexpr float kArrivalDistance = 0.001f;

// The tint of the object's first "Sprite"; null without one.
float* SpriteTint(const GameObject& object)
{
    for (Component* component : object.GetComponentList())
        if (component->GetName() == "Sprite")
            if (Tinted* tinted = dynamic_cast<Tinted*>(component))
                return tinted->GetTint();
    return nullptr;
}

glm::vec2 TransformValue(const Transform& transform, UILerpManager::LerpType type)
{
    switch (type)
    {
    case UILerpManager::Translation: return transform.translation;
    case UILerpManager::LocalTranslation: return transform.localTranslation;
    case UILerpManager::Scale: return transform.scale;
    default: return transform.localScale;
    }
}

// Goes through the setters, not the fields, so the matching local or world value and the children
// follow.
void SetTransformValue(Transform& transform, UILerpManager::LerpType type, const glm::vec2& value)
{
    switch (type)
    {
    case UILerpManager::Translation: transform.SetTranslation(value); break;
    case UILerpManager::LocalTranslation: transform.SetLocalTranslation(value); break;
    case UILerpManager::Scale: transform.SetScale(value); break;
    default: transform.SetLocalScale(value); break;
    }
}

bool IsKnown(UILerpManager::LerpType type)
{
    return type >= UILerpManager::Translation && type <= UILerpManager::Color;
}
} // namespace

UILerpManager* UILerpManager::GetInstance()
{
    static UILerpManager instance;
    return &instance;
}

UILerpManager::UILerpManager() : HalvernObject("UILerpManager") {}

void UILerpManager::AddLerp(LerpType type, GameObject* object, const glm::vec4& target, const glm::vec4& rate,
                            HalvernObject* eventTarget, const std::string& eventName)
{
    if (object == nullptr)
    {
        HV_LOG(Logger::WARNING, "A UI lerp of kind ", static_cast<int>(type), " was asked for without an object.");
        return;
    }
    const std::string targetId = eventTarget != nullptr ? eventTarget->GetId() : std::string();
    for (UILerp& lerp : lerps)
        if (lerp.type == type && lerp.object == object)
        {
            lerp.target = target;
            lerp.rate = rate;
            lerp.eventTargetId = targetId;
            lerp.eventName = eventName;
            // An address can be reused by a later object, so the id is renewed along with the
            // rest.
            lerp.objectId = object->GetId();
            return;
        }
    lerps.push_back(UILerp{targetId, eventName, object, object->GetId(), type, target, rate, nextSerial++});
}

void UILerpManager::RemoveLerp(LerpType type, GameObject* object)
{
    auto found = std::find_if(lerps.begin(), lerps.end(),
                              [&](const UILerp& lerp) { return lerp.type == type && lerp.object == object; });
    if (found != lerps.end())
        lerps.erase(found);
}

void UILerpManager::RemoveLerps(GameObject* object)
{
    std::erase_if(lerps, [object](const UILerp& lerp) { return lerp.object == object; });
}

void UILerpManager::Update(float dt)
{
    for (std::size_t i = 0; i < lerps.size();)
    {
        // Read before Step, which may erase the lerp. With serials 3, 5 and 8, a finished 5 leaves
        // 8 at index 1 and a running 5 leaves it at 2; the search finds it either way.
        const std::uint64_t serial = lerps[i].serial;
        Step(i, dt);
        // Arrival handlers may add or remove lerps anywhere: go on with the first
        // lerp created after this one. The list stays in creation order.
        i = static_cast<std::size_t>(
            std::upper_bound(lerps.begin(), lerps.end(), serial,
                             [](std::uint64_t value, const UILerp& lerp) { return value < lerp.serial; }) -
            lerps.begin());
    }
}

void UILerpManager::Step(std::size_t at, float dt)
{
    UILerp& lerp = lerps[at];
    // An object deleted without its shutdown left its lerps behind.
    if (HalvernObject::FindById(lerp.objectId) != lerp.object)
    {
        lerps.erase(lerps.begin() + static_cast<std::ptrdiff_t>(at));
        return;
    }
    if (!IsKnown(lerp.type))
        return;

    GameObject& object = *lerp.object;
    Transform* transform = nullptr;
    float* tint = nullptr;
    glm::vec4 current(0.0f);
    int channels = 2;
    if (lerp.type == Color)
    {
        tint = SpriteTint(object);
        channels = 4;
        if (tint != nullptr)
            current = glm::vec4(tint[0], tint[1], tint[2], tint[3]);
    }
    else
    {
        transform = object.GetComponent<Transform>();
        if (transform != nullptr)
            current = glm::vec4(TransformValue(*transform, lerp.type), 0.0f, 0.0f);
    }
    if (tint == nullptr && transform == nullptr)
    {
        // Nothing to animate: the lerp goes without sending its event.
        lerps.erase(lerps.begin() + static_cast<std::ptrdiff_t>(at));
        return;
    }

    bool arrived = true;
    // The negated test makes a NaN difference count as not arrived.
    for (int c = 0; c < channels; ++c)
        if (!(std::fabs(current[c] - lerp.target[c]) < kArrivalDistance))
            arrived = false;

    // On arrival the target itself is written, which removes the last difference of under 0.001.
    glm::vec4 next = lerp.target;
    std::string eventTargetId;
    std::string eventName;
    const LerpType type = lerp.type;
    if (arrived)
    {
        // The erase ends the life of what lerp refers to, so what is still needed has to be taken
        // out first.
        eventTargetId = std::move(lerp.eventTargetId);
        eventName = std::move(lerp.eventName);
        lerps.erase(lerps.begin() + static_cast<std::ptrdiff_t>(at));
    }
    else
    {
        // A step covers a share of the distance left, so movement slows near the target: from 0 to
        // 10 with rate 5 and dt 0.1, it goes to 5, then 7.5. The cap at 1 prevents overshoot.
        for (int c = 0; c < channels; ++c)
            next[c] = current[c] + (lerp.target[c] - current[c]) * std::clamp(lerp.rate[c] * dt, 0.0f, 1.0f);
    }

    if (tint != nullptr)
        std::copy_n(&next[0], 4, tint);
    else
        SetTransformValue(*transform, type, glm::vec2(next));

    // Last of all, so that a handler finds the final value in place and the lerp gone, and may
    // start the same one afresh.
    if (arrived && !eventName.empty())
        if (HalvernObject* eventTarget = HalvernObject::FindById(eventTargetId))
            EventSystem::Send(eventTarget, new NamedEvent(eventName));
}

} // namespace Halvern
