#pragma once

#include "Component.h"

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace Halvern
{

class GameObject;
class KeyboardButtonEvent;
class MouseButtonEvent;
class MouseScrollEvent;
class NamedEvent;

// A full-screen viewer of the deck or the discard pile, a child of the pile's
// object. Hidden (scaled to nothing) until the pile object receives
// "OpenDeckDisplay"; then it lays copies of the pile's cards out in a grid (the
// deck sorted by name, the discard pile top first), fades its background in
// while the cards slide up into place, scrolls with Up, Down and the wheel, and
// closes on a left click. Its first child carries the title (a Text and a
// Sprite), its second the message shown for an empty pile; its own Sprite is the
// background.
class CardPileDisplay : public Component
{
public:
    CardPileDisplay();
    // The keys; the copy starts closed and shows nothing.
    CardPileDisplay(const CardPileDisplay& other);
    // Destroys the copies on show that still exist.
    ~CardPileDisplay() override;

    void Init() override;
    void Update(float dt) override;
    Component* Clone() const override;

    void OnOpenDeckDisplay(const NamedEvent* event);
    void OnKeyTriggered(const KeyboardButtonEvent* event);
    void OnKeyReleased(const KeyboardButtonEvent* event);
    void OnMouseScrollChanged(const MouseScrollEvent* event);
    void OnMouseButtonReleased(const MouseButtonEvent* event);

    // The world size of the visible area of the space.
    glm::vec2 ViewSize() const;
    // The cards on show that still exist, in layout order.
    std::vector<GameObject*> ShownCards() const;

    std::string cardPileComponent;
    std::string displayTriggerEvent;
    float verticalMargin = 0.0f;
    float horizontalMargin = 0.0f;
    glm::vec2 cardScale{1.0f, 1.5f};
    int cardsPerRow = 5;
    float ySpacing = 0.5f;
    float scrollSpeed = 1.2f;
    float mouseScrollSpeed = 0.0f;
    float backgroundAlpha = 1.0f;
    float displayTransitionTime = 0.0f;
    float cardSlideDistance = 0.0f;

    bool isOpen = false;
    bool building = false;
    bool sliding = false;
    bool hideOnStart = true;
    // By identifier: a state switch or a space removal may delete them first.
    std::vector<std::string> shownCards;
    float scrollVelocity = 0.0f;
    bool mouseScrolled = false;
    float topRowY = 0.0f;
    float emptyTextAlpha = 1.0f;

    static constexpr int kKeyUp = 265;
    static constexpr int kKeyDown = 264;

private:
    void RegisterFields();
    void PopulateCards();
    void LayOut(float offset);
    void Slide(float dt);
    void Close();
    // Destroys the copies that still exist and forgets them all.
    void DestroyShownCards();
    // "CardsPerRow" below 1 counts as 1.
    int PerRow() const;
    GameObject* Child(std::size_t index) const;
    void SetTextAlpha(std::size_t child, float alpha) const;
    void SetSpriteAlpha(GameObject* object, float alpha) const;
};

} // namespace Halvern
