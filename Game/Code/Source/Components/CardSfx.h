#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class CardInfo;
class MouseCursorEvent;
class NamedEvent;
class Transform;

// A card's sounds: one each when it is played, attacks, defends or dies (never
// during the combat preview), its hover sound when the cursor reaches it while it
// can be picked up, and the shared hover controller on every entry, whose
// distance parameter follows the card's distance to the game cursor.
class CardSfx : public Component
{
public:
    CardSfx();
    // The five keys; the copy finds the rest in its Init.
    CardSfx(const CardSfx& other);
    ~CardSfx() override;

    void Init() override;
    void Update(float dt) override;
    Component* Clone() const override;

    void OnCardEvent(const NamedEvent* event);
    void OnMouseEnter(const MouseCursorEvent* event);

    static constexpr const char* kHoverEvent = "event:/SFX/UI_SFX/UI_Hover_Controller";
    static constexpr const char* kHoverParameter = "parameter:/DistanceToButton";

    std::string onHover;
    std::string onPlay;
    std::string onAttack;
    std::string onDefend;
    std::string onDeath;

    std::string hoverEvent;
    std::string hoverParameter;
    Transform* transform = nullptr;
    // Null in a space without a "GameCursor": the distance is then never updated.
    Transform* cursorTransform = nullptr;
    CardInfo* cardInfo = nullptr;

private:
    void RegisterFields();
    void Play(const std::string& path);
};

} // namespace Halvern
