#pragma once

#include "Component.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace Halvern
{

class GameObject;
class MouseButtonEvent;
class MouseCursorEvent;

// Explains a card's effects while the mouse rests on it: after "OnHoverDisplayDelay"
// seconds one box a line of the card's effect list, stacked beside the card (left,
// or right near the left edge, kept inside the visible area), each with its name,
// description and icon; a placed unit also shows its card picture enlarged. Leaving
// the card or pressing a button on it removes everything.
class Tooltips : public Component
{
public:
    Tooltips();
    // Every setting and the icon size; idle, no boxes.
    Tooltips(const Tooltips& other);
    ~Tooltips() override;

    // Hears the cursor and the buttons on its own object.
    void Start() override;
    // Parks fresh boxes out of sight while they are laid out, then shows them once the
    // delay has passed, on the fourth update at the earliest.
    void Update(float dt) override;
    Component* Clone() const override;

    void OnMouseEnter(const MouseCursorEvent* event);
    void OnMouseHover(const MouseCursorEvent* event);
    void OnMouseExit(const MouseCursorEvent* event);
    void OnMouseButtonPressed(const MouseButtonEvent* event);

    void Prepare();
    void CreateTextBox(const std::string& iconPath);
    void SizeTextBox(std::size_t i);
    void PlaceTextBoxes();
    void ShowCardModel();
    void Hide();

    // Where a stack of boxes of these heights goes beside a card: each box's centre.
    // The visible area is `extent` wide and high, centred on the world origin.
    static std::vector<glm::vec2> StackPlaces(glm::vec2 cardTranslation, glm::vec2 cardScale,
                                              const std::vector<float>& heights, float width, float spacing,
                                              glm::vec2 extent);
    // The visible area's size in world units: the drawn part of the window seen
    // through the space's camera; the scene's 10 x 5.625 without a window.
    glm::vec2 VisibleExtent() const;

    glm::vec4 textBoxTint{1.0f, 1.0f, 1.0f, 1.0f};
    float textBoxWidth = 1.5f;
    float textBoxSpacing = 0.05f;
    float effectNameScale = 0.5f;
    glm::vec4 effectNameTint{1.0f, 0.0f, 0.0f, 1.0f};
    std::string effectNameFont;
    float effectDescriptionScale = 0.5f;
    glm::vec4 effectDescriptionTint{1.0f, 1.0f, 1.0f, 1.0f};
    std::string effectDescriptionFont;
    std::string textBoxTexturePath = "Assets/Textures/TooltipTextbox.hvt";
    float onHoverDisplayDelay = 0.75f;

    // The space's objects, made and destroyed here.
    std::vector<GameObject*> descriptionBoxes;
    std::vector<GameObject*> nameBoxes;
    std::size_t boxCount = 0;
    bool shown = false;
    bool pending = false;
    int frameCount = 0;
    float hoverTime = 0.0f;
    glm::vec2 iconSize{0.2f, 0.246f};
    // A card without an archetype of its name warns once.
    bool modelWarned = false;

    static constexpr const char* kTextBoxArchetype = "Tooltip Textbox";
    static constexpr const char* kCardModelName = "TooltipCardModel";
    // Where fresh boxes wait while their texts are laid out.
    static constexpr glm::vec2 kParkedAt{100.0f, 100.0f};

private:
    void RegisterFields();
    // The hover test: the first object under the point that carries an effect list,
    // front first as clicks are routed, is this card, or there is none.
    bool CardOnTop(glm::vec2 point) const;
    bool Blocked() const;
};

} // namespace Halvern
