#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class NamedEvent;
class Sprite;
class SpriteText;
class Text;

// Fades its object's sprite, and the object's SpriteText or Text when it has
// one, in or out over "fadeTime" seconds when "fadeInEvent" or "fadeOutEvent"
// reaches the object or its space. The sprite's alpha leads the fade.
class FadeOnEvent : public Component
{
public:
    // The registered prototype is ("", "", 1); the battlefield builds its own.
    explicit FadeOnEvent(const std::string& fadeInEvent = "", const std::string& fadeOutEvent = "",
                         float fadeTime = 1.0f);
    // The four fields; the copy is not fading and has found nothing yet.
    FadeOnEvent(const FadeOnEvent& other);
    ~FadeOnEvent() override;

    // Needs the object's Sprite (throws without one). Starting transparent clears
    // the sprite's and the SpriteText's alpha, not the Text's.
    void Init() override;
    // A fade-in first; a fade-out asked meanwhile follows it.
    void Update(float dt) override;
    Component* Clone() const override;

    void OnFadeIn(const NamedEvent* event);
    void OnFadeOut(const NamedEvent* event);

    std::string fadeInEvent;
    std::string fadeOutEvent;
    float fadeTime = 1.0f;
    bool startTransparent = true;

    bool fadingIn = false;
    bool fadingOut = false;
    Sprite* sprite = nullptr;
    SpriteText* spriteText = nullptr;
    Text* text = nullptr;

private:
    void RegisterFields();
    // The sprite's alpha, and the texts'.
    void SetAlpha(float alpha);
};

} // namespace Halvern
