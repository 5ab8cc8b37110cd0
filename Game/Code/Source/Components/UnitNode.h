#pragma once

#include "Component.h"

#include <glm/vec4.hpp>
#include <string>

namespace Halvern
{

class CardTargetingEvent;
class MouseCursorEvent;
class NamedEvent;
class Sprite;

// One zone of the battlefield grid. Units stand on it as its children. It tints its
// sprite to show where the card on the game cursor may be dropped, and answers the
// cursor whether the held card may be dropped on it.
class UnitNode : public Component
{
public:
    enum HighlightState
    {
        Idle = 0,     // no card held
        CardHeld = 1, // a card held, the mouse elsewhere
        Hovered = 2,  // a card held, the mouse over the node
    };

    UnitNode();
    // Side, place, desolation, cursor mode and highlight states; not the target flag,
    // the hover or the sprite.
    UnitNode(const UnitNode& other);
    ~UnitNode() override;

    // Finds the sprite (required) and connects the handlers.
    void Init() override;
    // The highlight state machine: a state decided in one frame is entered in the next.
    void Update(float dt) override;
    Component* Clone() const override;

    // Recomputes `validTarget` for the held card and tints the sprite.
    void UpdateTargetHighlight();
    // Applies the held card's drop rule to `validTarget`; nothing changes without a
    // game cursor holding a card, or for a card type without a rule.
    void ComputeValidTarget();
    // Marks the node desolated and tints it so.
    void Desolate();

    // The column-0 node of this node's row on the other side.
    UnitNode* GetOpposingFrontNode() const;
    // The preview's predicted health change for the unit on this node.
    int GetPredictedHealthChange() const;

    void OnDroppedCard(const NamedEvent* event);
    void OnPickedUpCard(const CardTargetingEvent* event);
    void OnMouseEnter(const MouseCursorEvent* event);
    void OnMouseExit(const MouseCursorEvent* event);

    static constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 kDesolatedTint{1.0f, 0.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 kValidTint{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr glm::vec4 kValidHoveredTint{0.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 kInvalidTint{1.0f, 0.0f, 0.0f, 1.0f};
    // What a desolated node shows under its tint: the tint alone over the slot's pale
    // picture reads as a missing texture.
    static constexpr const char* kScorchedTexture = "Assets/Textures/Battlefield/UnitNodeScorched.png.meta";
    // `cursorMode` while the cursor holds nothing: CardInfo::CardType NONE.
    static constexpr int kNoCard = 4;

    bool playerAligned = true;
    int row = 0;
    int column = 0;
    bool desolated = false;
    // The CardInfo::CardType of the held card.
    int cursorMode = kNoCard;
    HighlightState highlightState = Idle;
    HighlightState nextHighlightState = Idle;
    bool validTarget = false;
    bool hovered = false;
    Sprite* sprite = nullptr;

private:
    void EnterState(HighlightState state);
    // The tint, over scorched ground when desolated, else over the node's own picture.
    void SetTint(const glm::vec4& tint);
    // The node's own picture, as its sprite had it at Init.
    std::string groundTexture;
    // The tint of a card held over (hovered) or away from the node.
    glm::vec4 TargetTint(bool overNode) const;
};

} // namespace Halvern
