#pragma once

#include "Component.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace Halvern
{

class MouseButtonEvent;
class MouseCursorEvent;

// A button's hover and click look: while the cursor is on it, its sprite's tint
// and its size blend toward the hover look; a left press blends toward the click
// look; leaving blends back to the button's own look. The blends are factors per
// frame, whatever the frame time. Optional audio events mark hover and click.
class ButtonFeedback : public Component
{
public:
    enum State
    {
        Rest = 0,
        Hover = 1,
        Click = 2,
    };

    ButtonFeedback();
    // The keys, the base look, the target scales and the state; the copy's look
    // starts at the base and its three flags are clear.
    ButtonFeedback(const ButtonFeedback& other);
    ~ButtonFeedback() override;

    // Takes the button's own look from its Transform and Sprite, when it has them.
    void Init() override;
    void Update(float dt) override;
    // The outline of the button, three rectangles a pixel apart.
    void DebugDraw() override;
    Component* Clone() const override;

    void OnMouseButtonPressed(const MouseButtonEvent* event);
    void OnMouseEnter(const MouseCursorEvent* event);
    void OnMouseExit(const MouseCursorEvent* event);

    // Each component within 0.001 of the target's, where an exact 0 matches only a 0.
    static bool ColorsMatch(const glm::vec4& value, const glm::vec4& target);
    static bool ScalesMatch(const glm::vec2& value, const glm::vec2& target);

    glm::vec4 onHoverColor{0.6f, 0.6f, 0.6f, 1.0f};
    glm::vec2 onHoverScale{1.0f, 1.0f};
    float hoverLerpSpeed = 0.2f;
    std::string hoverSound;
    glm::vec4 onClickColor{0.5f, 0.0f, 0.0f, 1.0f};
    glm::vec2 onClickScale{1.1f, 1.1f};
    float clickLerpSpeed = 0.4f;
    std::string clickSound;

    glm::vec4 baseColor{1.0f};
    glm::vec2 baseScale{1.0f, 1.0f};
    glm::vec4 currentColor{1.0f};
    glm::vec2 currentScale{1.0f, 1.0f};
    glm::vec2 hoverTargetScale{1.0f, 1.0f};
    glm::vec2 clickTargetScale{1.1f, 1.1f};
    State state = Rest;
    bool clicked = false;
    bool hovered = false;
    bool animating = false;

private:
    void RegisterFields();
};

} // namespace Halvern
