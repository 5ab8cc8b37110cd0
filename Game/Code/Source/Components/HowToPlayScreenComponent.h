#pragma once

#include "Component.h"

namespace Halvern
{

class NamedEvent;

// The how-to-play screen's backdrop: made opaque at Init; "HowToPlayScreenClosed"
// on its space removes the screen opened from the pause menu.
class HowToPlayScreenComponent : public Component
{
public:
    HowToPlayScreenComponent();
    ~HowToPlayScreenComponent() override;

    // Needs a Sprite on its object (throws without one).
    void Init() override;
    Component* Clone() const override;

    void OnHowToPlayScreenClosed(const NamedEvent* event);

    static constexpr const char* kSpaceName = "HowToPlayScreen";

    // Clamped into [0, 1] when applied.
    float backdropAlpha = 8.0f;
};

} // namespace Halvern
