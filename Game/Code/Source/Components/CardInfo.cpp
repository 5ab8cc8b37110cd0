/*
 * Equips a card when it starts and answers its events. Init connects the events, adds the
 * components that cards share, and for units goes on to build the status display and three number
 * badges under the face through MakeBadge. Each badge gets a CardDisplay, which fills in its
 * number from then on. A left press is handed to the space's GameCursor, and a query for effects
 * is answered by abyssal cards.
 */
#include "CardInfo.h"

#include "AnimationPlayer.h"
#include "CardDisplay.h"
#include "EffectDataContainer.h"
#include "EffectRecord.h"
#include "EventSystem.h"
#include "GameCursor.h"
#include "Logger.h"
#include "ParticleEmitter.h"
#include "Renderer.h"
#include "ShaderSource.h"
#include "SkeletonAnim.h"
#include "SpaceLookup.h"
#include "Sprite.h"
#include "StatusEffectDisplay.h"
#include "Text.h"
#include "Tooltips.h"
#include "Transform.h"

namespace Halvern
{

CardInfo::CardInfo() : Component("CardInfo")
{
    RegisterFields();
}

// gameCursor is not copied, as it belongs to the source's space; Init finds the one for the copy.
CardInfo::CardInfo(const CardInfo& other)
    : Component(other), cardType(other.cardType), manaCost(other.manaCost), abyssal(other.abyssal),
      movable(other.movable), affectsWholeRow(other.affectsWholeRow), actionCardVFX(other.actionCardVFX)
{
    RegisterFields();
}

CardInfo::~CardInfo() = default;

void CardInfo::RegisterFields()
{
    AddField("cardType", &cardType);
    AddField("manaCost", &manaCost);
    AddField("abyssal", &abyssal);
    AddField("movable", &movable);
    AddField("affectsWholeRow", &affectsWholeRow);
    AddField("Action Card VFX", &actionCardVFX);
}

Component* CardInfo::Clone() const
{
    return new CardInfo(*this);
}

namespace
{
// The parts of a finished badge that Init may still need to adjust, as it does for the ship.
struct Badge
{
    Transform* transform = nullptr;
    Sprite* sprite = nullptr;
    Text* text = nullptr;
};

// A number badge under the card's face: placed, sized in the world, then its picture,
// its display and its text.
Badge MakeBadge(GameObject* face, const std::string& name, glm::vec2 translation, glm::vec2 worldScale, float z,
                const std::string& texture, CardDisplay::DisplayType type)
{
    Badge badge;
    auto* object = new GameObject(name);
    badge.transform = new Transform();
    object->AddComponent(badge.transform);
    // The object joins the face before it is placed, because its local translation and depth are
    // relative to that parent.
    face->AddChild(object);
    badge.transform->SetLocalTranslation(translation);
    badge.transform->SetScale(worldScale);
    badge.transform->SetLocalZPos(z);
    badge.sprite = new Sprite("", Sprite::RECT);
    badge.sprite->SetShaderSource(ShaderSource::kDefaultPath);
    badge.sprite->SetTexture(texture);
    object->AddComponent(badge.sprite);
    // CardDisplay looks up the Sprite and Text of its object in its Init, so both must be attached
    // by the time the badge is started.
    object->AddComponent(new CardDisplay(type));
    badge.text = new Text();
    badge.text->alignment = Text::Align_Middle_Center;
    badge.text->wrapLines = true;
    // Keeps the Text's own font and sets only the size. CardDisplay's Init later switches to bold
    // at whatever size it finds, so the size chosen here, or the ship's larger one, carries over.
    badge.text->SetFont(badge.text->font, CardInfo::kBadgeFontSize);
    object->AddComponent(badge.text);
    return badge;
}
} // namespace

void CardInfo::Init()
{
    GameObject* card = GetOwner();
    // Connected ahead of the Transform check, so even a card that cannot be shown still answers
    // queries and presses.
    EventSystem::Connect(card, this, "QueryEffectsData", &CardInfo::OnQueryEffectsData);
    EventSystem::Connect(card, this, "MouseButtonPressed", &CardInfo::OnMouseButtonPressed);
    // May be null in a space without a cursor, which is reported only when the card is pressed.
    gameCursor = FindInSpace<GameCursor>(this, "GameCursor");

    // What every card needs to be shown: started by this same pass, after the card's own.
    const Transform* transform = card->GetComponent<Transform>();
    if (transform == nullptr)
    {
        HV_LOG(Logger::ERROR, "Card \"", card->GetName(), "\" has no Transform: it cannot be shown.");
        return;
    }
    card->AddComponent(new ParticleEmitter());
    auto* skeleton = new SkeletonAnim();
    card->AddComponent(skeleton);
    card->AddComponent(new AnimationPlayer());
    card->AddComponent(new EffectDataContainer());
    card->AddComponent(new Tooltips());
    skeleton->zOffset = 1.0f;

    // From here on only units are concerned: they alone have the statistics that the badges show.
    if (cardType != UNIT && cardType != PLACED_UNIT)
        return;
    card->AddComponent(new StatusEffectDisplay(-0.4f, 0.28f, {0.25f, 0.22f}, 0.95f, 0.35f));
    // The first child is taken as the face. A unit without children keeps its status display but
    // gets no badges.
    if (card->GetChildren().empty())
        return;
    GameObject* face = card->GetChildren().front();
    // The badges are placed through the card's and the face's local values, which a
    // level's objects only derive when they start, after this.
    if (Transform* own = card->GetComponent<Transform>())
        own->RecomputeLocalValues();
    if (Transform* faceTransform = face->GetComponent<Transform>())
        faceTransform->RecomputeLocalValues();
    const float s = transform->scale.x;
    const bool large = s >= kLargeCardScale;
    // The card's width sets both axes, so the stat badges have equal width and height in the
    // world. Large cards use the smaller share: at a width of 4 that is 1.2 rather than 1.4.
    const glm::vec2 statScale = glm::vec2(large ? 0.3f * s : 0.35f * s);
    const std::string& name = card->GetName();
    const bool ship = name == "PlayerShip";
    const bool boss = name == "EnemyBoss";

    const Badge attack = MakeBadge(face, "AttackIcon", large ? glm::vec2(-0.35f, -0.4f) : glm::vec2(-0.37f, -0.42f),
                                   statScale, -0.1f, kAttackIconPath, CardDisplay::Attack);
    const Badge defense = MakeBadge(face, "DefenseIcon", large ? glm::vec2(0.37f, -0.4f) : glm::vec2(0.37f, -0.42f),
                                    statScale, -0.1f, kDefenseIconPath, CardDisplay::Defense);
    if (ship)
    {
        // The ship shows no attack, and its health large in the middle.
        defense.text->SetFont(defense.text->font, kShipHealthFontSize);
        // Hiding by alpha lasts because CardDisplay never touches the tint of an attack badge; it
        // only goes on updating the hidden number.
        attack.sprite->tint.a = 0.0f;
        attack.text->tint.a = 0.0f;
        // Only x moves to the middle; the height chosen above for the card's size is kept.
        defense.transform->SetLocalTranslation({0.0f, defense.transform->localTranslation.y});
    }
    // This badge has a fixed world size, not one scaled by the card's width, and a depth of its
    // own. Its result is not kept, since CardDisplay hides and shows it as predictions come and
    // go.
    const glm::vec2 incoming = ship   ? glm::vec2(0.25f, -0.25f)
                               : boss ? glm::vec2(0.5f, -0.25f)
                                      : glm::vec2(0.48f, -0.28f);
    MakeBadge(face, "IncomingDamage", incoming, glm::vec2(ship || boss ? 0.24f : 0.23f), -0.2f, kIncomingDamageIconPath,
              CardDisplay::IncomingDamage);
}

void CardInfo::OnQueryEffectsData(const NamedEvent* event)
{
    (void)event;
    // Other cards send nothing. The record goes to the card itself, the same object the query
    // arrived on.
    if (abyssal)
        SendEffectRecord(GetOwner(), "Abyssal",
                         "After this card is played it is removed from the current battle instead of going to the "
                         "discard pile");
}

void CardInfo::OnMouseButtonPressed(const MouseButtonEvent* event)
{
    // Button 0 is the left one; presses of other buttons do not pick the card up.
    if (event->button != 0)
        return;
    if (gameCursor == nullptr)
    {
        HV_LOG(Logger::ERROR, "Card \"", GetOwner()->GetName(), "\" was pressed in a space without a GameCursor.");
        return;
    }
    gameCursor->PickUpCard(GetOwner());
}

} // namespace Halvern
