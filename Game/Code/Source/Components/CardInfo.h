#pragma once

#include "Component.h"
#include "EnumNames.h"

#include <string>

namespace Halvern
{

class GameCursor;
class MouseButtonEvent;
class NamedEvent;

// What the rules read of a card object: its kind, its cost and three rule flags.
class CardInfo : public Component
{
public:
    enum CardType
    {
        UNIT = 0,                 // a unit card in the hand
        TARGETING_ACTION = 1,     // an action played onto a node
        NON_TARGETING_ACTION = 2, // an action played without a target
        PLACED_UNIT = 3,          // a unit standing on the battlefield
        NONE = 4,
    };

    CardInfo();
    // The six fields; the run-time links start null.
    CardInfo(const CardInfo& other);
    ~CardInfo() override;

    // Makes the card clickable (a left press asks the space's game cursor to pick it
    // up) and gives it what every card is shown with: particles, a skeleton, the
    // animation player, its effect list and tooltips; a unit also gets its status
    // icons and, under its first child, its attack, health and incoming-damage badges.
    void Init() override;
    Component* Clone() const override;

    void OnMouseButtonPressed(const MouseButtonEvent* event);
    // The Abyssal line of the effect list.
    void OnQueryEffectsData(const NamedEvent* event);

    CardType cardType = UNIT;
    // Paid when the card is played from the hand.
    int manaCost = 0;
    // A played action card leaves the battle instead of going to the discard pile.
    bool abyssal = false;
    // The game cursor may pick the card up.
    bool movable = true;
    // A targeting action acts on every unit of the target's row.
    bool affectsWholeRow = false;
    // Animation played on each unit a targeting action acts on; empty for none.
    std::string actionCardVFX;

    // Where the cursor puts the card back: the object that held it at the last pick-up.
    GameObject* homeParent = nullptr;
    GameCursor* gameCursor = nullptr;

    // Cards at least this wide take the large badge layout.
    static constexpr float kLargeCardScale = 1.2f;
    static constexpr int kBadgeFontSize = 24;
    static constexpr int kShipHealthFontSize = 48;
    static constexpr const char* kAttackIconPath = "Assets\\Textures\\Interface\\AttackIcon.png.meta";
    static constexpr const char* kDefenseIconPath = "Assets\\Textures\\Interface\\DefenseIcon.png.meta";
    static constexpr const char* kIncomingDamageIconPath = "Assets\\Textures\\Interface\\IncomingDamageIcon.png.meta";

private:
    void RegisterFields();
};

template <>
struct EnumNames<CardInfo::CardType>
{
    static constexpr const char* typeName = "enum Halvern::CardInfo::CardType";
    static constexpr EnumName<CardInfo::CardType> names[] = {
        HV_ENUM_NAME(CardInfo, UNIT), HV_ENUM_NAME(CardInfo, TARGETING_ACTION),
        HV_ENUM_NAME(CardInfo, NON_TARGETING_ACTION), HV_ENUM_NAME(CardInfo, PLACED_UNIT),
        HV_ENUM_NAME(CardInfo, NONE)};
};

} // namespace Halvern
