#pragma once

#include "Component.h"

#include <glm/vec2.hpp>
#include <string>

namespace Halvern
{

class GameObject;
class MouseCursorEvent;
class NamedEvent;
class Transform;

// A card's motion and board look: its scale moves smoothly by a factor of its scale
// at start (hover in the hand, the pick-up pop, the drop, the fit to its node), and a
// placed unit shows its miniature in place of its face.
class CardGfx : public Component
{
public:
    CardGfx();
    // The three settings and the pop stage; the motion starts at rest.
    CardGfx(const CardGfx& other);
    ~CardGfx() override;

    // Keeps the card's scale as its base and hears the card's events.
    void Init() override;
    // Advances the motion and writes the card's world scale.
    void Update(float dt) override;
    Component* Clone() const override;

    // The board look of a unit card: its miniature for the side of its node, and the
    // placement animation a moment later. Nothing for other cards.
    static void ShowMiniature(GameObject* card, const std::string& part);
    // The miniature texture source of a picture path: cut after its first ".png",
    // then ".meta" appended.
    static std::string MiniaturePath(const std::string& dir);

    // Where the motion stands now.
    float CurrentFactor() const;

    void OnPickedUpCard(const NamedEvent* event);
    void OnDroppedCard(const NamedEvent* event);
    void OnCardPlayed(const NamedEvent* event);
    void OnBossPlayed(const NamedEvent* event);
    void OnMouseEnter(const MouseCursorEvent* event);
    void OnMouseExit(const MouseCursorEvent* event);

    std::string placeVFXName = "Basic Buff VFX 1";
    std::string playerMiniatureDir;
    std::string enemyMiniatureDir;

    Transform* transform = nullptr;
    glm::vec2 baseScale{0.0f, 0.0f};
    float startFactor = 1.0f;
    float targetFactor = 1.0f;
    float elapsed = 0.0f;
    float duration = 1.0f;
    int popStage = 0;
    bool inHand = false;

    static constexpr float kHoverFactor = 1.5f;
    static constexpr float kPopFactor = 1.2f;
    static constexpr float kQuickSeconds = 0.1f;
    static constexpr float kPopSeconds = 0.05f;
    static constexpr float kReturnSeconds = 1.0f;
    static constexpr float kOnNodeFactor = 0.9f;
    static constexpr float kBossOnNodeFactor = 1.5f;
    static constexpr float kPlacedAloneFactor = 0.8f;
    static constexpr float kPlaceVFXDelay = 0.05f;

private:
    void RegisterFields();
    void Move(float target, float seconds, int stage);
    // The parent's width over the card's base width, times `share`; 1 for a card
    // that had no width at start.
    float FitToParent(float share) const;
};

} // namespace Halvern
