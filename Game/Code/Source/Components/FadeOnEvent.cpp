/*
 * Turns fade requests into a gradual change of alpha. The event handlers raise a flag and Update
 * does the work: it steps the sprite's alpha towards 1 or 0, and SetAlpha copies the result to the
 * text components found by Init. The sprite's alpha is the whole progress of a fade, so a new one
 * continues from the alpha it finds. Until Init has run there is no sprite and Update does
 * nothing.
 */
#include "FadeOnEvent.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "ObjectSpace.h"
#include "Sprite.h"
#include "SpriteText.h"
#include "Text.h"

#include <algorithm>

namespace Halvern
{

FadeOnEvent::FadeOnEvent(const std::string& fadeInEvent, const std::string& fadeOutEvent, float fadeTime)
    : Component("FadeOnEvent"), fadeInEvent(fadeInEvent), fadeOutEvent(fadeOutEvent), fadeTime(fadeTime)
{
    RegisterFields();
}

FadeOnEvent::FadeOnEvent(const FadeOnEvent& other)
    : Component(other), fadeInEvent(other.fadeInEvent), fadeOutEvent(other.fadeOutEvent), fadeTime(other.fadeTime),
      startTransparent(other.startTransparent)
{
    RegisterFields();
}

FadeOnEvent::~FadeOnEvent() = default;

void FadeOnEvent::RegisterFields()
{
    AddField("fadeInEvent", &fadeInEvent);
    AddField("fadeOutEvent", &fadeOutEvent);
    AddField("fadeTime", &fadeTime);
    AddField("startTransparent", &startTransparent);
}

void FadeOnEvent::Init()
{
    GameObject* owner = GetOwner();
    sprite = owner->RequireComponent<Sprite>();
    spriteText = owner->GetComponent<SpriteText>();
    text = owner->GetComponent<Text>();
    if (startTransparent)
    {
        if (spriteText)
            spriteText->tint.a = 0.0f;
        sprite->tint.a = 0.0f;
    }
    ObjectSpace* space = ObjectSpace::Of(owner);
    // Listening on both the space and the object lets a fade be broadcast or aimed at one object.
    // The names are read here, so they must be set before Init.
    EventSystem::Connect(space, this, fadeInEvent, &FadeOnEvent::OnFadeIn);
    EventSystem::Connect(owner, this, fadeInEvent, &FadeOnEvent::OnFadeIn);
    EventSystem::Connect(space, this, fadeOutEvent, &FadeOnEvent::OnFadeOut);
    EventSystem::Connect(owner, this, fadeOutEvent, &FadeOnEvent::OnFadeOut);
}

void FadeOnEvent::OnFadeIn(const NamedEvent*)
{
    fadingIn = true;
}

void FadeOnEvent::OnFadeOut(const NamedEvent*)
{
    fadingOut = true;
}

void FadeOnEvent::Update(float dt)
{
    if (!sprite || (!fadingIn && !fadingOut))
        return;
    // No time to take: the whole way at once, where a division would never end.
    const float step = fadeTime > 0.0f ? dt / fadeTime : 1.0f;
    if (fadingIn)
    {
        // With fadeTime 2 and dt 0.5 the step is 0.25, so a fade from 0 takes four updates. The
        // min lands the last step on exactly 1, which the equality test needs to end the fade.
        const float alpha = std::min(sprite->tint.a + step, 1.0f);
        SetAlpha(alpha);
        if (alpha == 1.0f)
            fadingIn = false;
    }
    else
    {
        // Reached only while no fade-in is pending. A fade-in arriving midway takes over from the
        // current alpha, and as fadingOut stays set, the fade-out resumes afterwards.
        const float alpha = std::max(sprite->tint.a - step, 0.0f);
        SetAlpha(alpha);
        if (alpha == 0.0f)
            fadingOut = false;
    }
}

void FadeOnEvent::SetAlpha(float alpha)
{
    sprite->tint.a = alpha;
    if (spriteText)
        spriteText->tint.a = std::clamp(alpha, 0.0f, 1.0f);
    if (text)
        text->tint.a = alpha;
}

Component* FadeOnEvent::Clone() const
{
    return new FadeOnEvent(*this);
}

} // namespace Halvern
