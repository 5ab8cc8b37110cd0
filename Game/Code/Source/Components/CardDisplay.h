#pragma once

#include "Component.h"
#include "EnumNames.h"

#include <string>

namespace Halvern
{

class CardInfo;
class Sprite;
class Text;
class UnitBehavior;

// One number badge of a unit card, two levels below the card object: the unit's
// attack with this turn's bonus, its health (tinted while full), or the health change
// the combat preview predicts for it (hidden while there is none).
class CardDisplay : public Component
{
public:
    enum DisplayType
    {
        Attack = 0,
        Defense = 1,
        IncomingDamage = 2,
    };

    explicit CardDisplay(DisplayType displayType = Attack);
    // The display type; the references are found again by Init.
    CardDisplay(const CardDisplay& other);
    ~CardDisplay() override;

    // Finds the card two levels up and the badge's Text (bold from here on) and, for
    // the incoming damage, its Sprite; without one it logs an error naming the badge
    // and shows nothing.
    void Init() override;
    // Writes the number; the Text is laid out again only when it changes.
    void Update(float dt) override;
    Component* Clone() const override;

    // The preview's change for the unit; false when there is none to show.
    bool PredictedChange(int& value) const;

    DisplayType displayType = Attack;

    Text* text = nullptr;
    UnitBehavior* unit = nullptr;
    CardInfo* cardInfo = nullptr;
    Sprite* sprite = nullptr;

    // Health shown while the unit is at full health.
    static constexpr float kFullHealthTint[4] = {0.5f, 1.0f, 1.0f, 1.0f};

private:
    void RegisterFields();
    void Write(const std::string& value);
};

template <>
struct EnumNames<CardDisplay::DisplayType>
{
    static constexpr const char* typeName = "enum Halvern::CardDisplay::DisplayType";
    static constexpr EnumName<CardDisplay::DisplayType> names[] = {HV_ENUM_NAME(CardDisplay, Attack),
                                                                   HV_ENUM_NAME(CardDisplay, Defense),
                                                                   HV_ENUM_NAME(CardDisplay, IncomingDamage)};
};

} // namespace Halvern
