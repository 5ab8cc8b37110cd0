/*
 * Keeps a badge's Text in step with the unit whose card it belongs to. Init resolves the card's
 * parts once and clears the unit and text pointers when a required part is missing, which Update
 * takes as nothing to show. Update then picks the number by display type: PredictedChange finds
 * the forecast for incoming damage, and Write passes a value on to the Text only if it differs.
 */
#include "CardDisplay.h"

#include "Battlefield.h"
#include "BossMovement.h"
#include "CardInfo.h"
#include "GameObject.h"
#include "Logger.h"
#include "SpaceLookup.h"
#include "Sprite.h"
#include "Text.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

namespace Halvern
{

CardDisplay::CardDisplay(DisplayType displayType) : Component("CardDisplay"), displayType(displayType)
{
    RegisterFields();
}

// The copied pointers still lead to the source's card and badge, so Init has to run before the
// copy's first Update; otherwise the copy would write into the source's Text.
CardDisplay::CardDisplay(const CardDisplay& other)
    : Component(other), displayType(other.displayType), text(other.text), unit(other.unit), cardInfo(other.cardInfo),
      sprite(other.sprite)
{
    RegisterFields();
}

CardDisplay::~CardDisplay() = default;

void CardDisplay::RegisterFields()
{
    AddField("displayType", &displayType);
}

Component* CardDisplay::Clone() const
{
    return new CardDisplay(*this);
}

namespace
{
// The badge stays blank: an error of the level's data, not the end of the run.
void Refuse(const GameObject* badge, const std::string& what)
{
    HV_LOG(Logger::ERROR, "CardDisplay on \"", badge ? badge->GetName() : std::string(), "\" needs ", what, ".");
}
} // namespace

void CardDisplay::Init()
{
    GameObject* badge = GetOwner();
    // The badge hangs under the card's face and the face under the card, hence the two steps up.
    // Each step tolerates null, so a misplaced badge ends in the error below.
    const GameObject* parent = badge ? badge->GetParentObject() : nullptr;
    const GameObject* card = parent ? parent->GetParentObject() : nullptr;
    unit = card ? card->GetComponent<UnitBehavior>() : nullptr;
    cardInfo = card ? card->GetComponent<CardInfo>() : nullptr;
    text = badge ? badge->GetComponent<Text>() : nullptr;
    sprite = badge ? badge->GetComponent<Sprite>() : nullptr;
    // Only the first missing part is logged. The Sprite is required for incoming damage alone,
    // since the other two types never touch it.
    if (unit == nullptr || cardInfo == nullptr)
        Refuse(badge, "a unit card two levels up, with a UnitBehavior and a CardInfo");
    else if (text == nullptr)
        Refuse(badge, "a Text on its object");
    else if (displayType == IncomingDamage && sprite == nullptr)
        Refuse(badge, "a Sprite on its object");
    else
    {
        text->SetFont(Font::FT_BOLD, text->fontSize);
        return;
    }
    // Either null is enough to make Update return at once, so a refused badge costs nothing more
    // per frame.
    unit = nullptr;
    text = nullptr;
}

void CardDisplay::Write(const std::string& value)
{
    // A full board would otherwise lay out every badge every frame.
    if (text->text == value)
        return;
    text->text = value;
    text->dirty = true;
}

// Needs a non-null unit, which Update has checked. On false, value is left as the caller set it.
bool CardDisplay::PredictedChange(int& value) const
{
    const GameObject* unitObject = unit->GetOwner();
    const std::string& name = unitObject->GetName();
    // Only the ship and the boss read the battlefield: the search for it is theirs alone.
    const bool shipOrBoss = name == "PlayerShip" || name == "EnemyBoss";
    const Battlefield* battlefield = shipOrBoss ? FindInSpace<Battlefield>(this, "Battlefield") : nullptr;
    if (battlefield != nullptr && name == "PlayerShip")
    {
        value = battlefield->playerShipPredicted;
        return true;
    }
    if (battlefield != nullptr && name == "EnemyBoss")
    {
        // The battlefield's forecast serves the boss only while it is not in play. Once it is, the
        // boss falls through to the node below like an ordinary unit, as do the ship and the boss
        // when no battlefield is found.
        const BossMovement* movement = unitObject->GetComponent<BossMovement>();
        if (movement == nullptr || !movement->inPlay)
        {
            value = battlefield->enemyBossPredicted;
            return true;
        }
    }
    const UnitNode* node = unitObject->GetComponentInParent<UnitNode>();
    if (node == nullptr)
        return false;
    value = node->GetPredictedHealthChange();
    return true;
}

void CardDisplay::Update(float dt)
{
    (void)dt;
    if (text == nullptr || unit == nullptr)
        return;
    if (displayType == IncomingDamage && sprite == nullptr)
        return;
    switch (displayType)
    {
    case Attack: Write(std::to_string(unit->attack + unit->tempKeywords.tempAttack)); break;
    case Defense:
        Write(std::to_string(unit->currentHealth));
        // The tint needs exact equality, so health above the maximum is shown in plain white just
        // like lost health.
        text->tint = unit->currentHealth == unit->health
                         ? glm::vec4(kFullHealthTint[0], kFullHealthTint[1], kFullHealthTint[2], kFullHealthTint[3])
                         : glm::vec4(1.0f);
        break;
    case IncomingDamage: {
        int value = 0;
        // PredictedChange must run first because it fills value. A predicted change of 0 is hidden
        // too, while -3 is shown as "-3".
        const bool shown = PredictedChange(value) && value != 0;
        Write(shown ? std::to_string(value) : std::string());
        const float alpha = shown ? 1.0f : 0.0f;
        // Only the alpha changes, so the colours of the text and its picture survive being hidden
        // and shown again.
        text->tint.a = alpha;
        if (sprite != nullptr)
            sprite->tint.a = alpha;
        break;
    }
    }
}

} // namespace Halvern
