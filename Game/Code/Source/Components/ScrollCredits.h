#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class KeyboardButtonEvent;
class MouseButtonEvent;
class Transform;

// Watches the credits roll: once its tail object rises above "endHeight", or at
// any key or mouse button, the main space fades over to "transitionTo". The
// roll itself is moved by the object's Physics.
class ScrollCredits : public Component
{
public:
    ScrollCredits();
    ScrollCredits(const ScrollCredits& other);
    ~ScrollCredits() override;

    // Needs a Physics on its object and the tail object in its space (both throw).
    void Init() override;
    void Update(float dt) override;
    Component* Clone() const override;

    // The fade to "transitionTo"; the transitioner ignores a second one.
    void Leave();
    void OnKeyTriggered(const KeyboardButtonEvent* event);
    void OnMouseButtonPressed(const MouseButtonEvent* event);

    static constexpr const char* kNoTail =
        "Did not find the object with the specified tail name in the scroll credits.";

    float endHeight = 0.0f;
    float transitionFadeTime = 0.5f;
    std::string transitionTo;
    std::string tailName;
    // Found by Init.
    Transform* tail = nullptr;

private:
    void RegisterFields();
};

} // namespace Halvern
