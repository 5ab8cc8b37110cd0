/*
 * Scales a card over time and swaps its face for a miniature. Event handlers call Move, which
 * starts a new motion from wherever the last one stands, and Update advances it and writes the
 * scale to the transform. All factors are relative to the scale recorded by Init. ShowMiniature is
 * separate from the motion: it works on the card it is given and takes only the settings from that
 * card's CardGfx.
 */
#include "CardGfx.h"

#include "CardInfo.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "PlayerHand.h"
#include "Sprite.h"
#include "Transform.h"
#include "UnitNode.h"

#include <algorithm>
#include <vector>

namespace Halvern
{

CardGfx::CardGfx() : Component("CardGfx")
{
    RegisterFields();
}

CardGfx::CardGfx(const CardGfx& other)
    : Component(other), placeVFXName(other.placeVFXName), playerMiniatureDir(other.playerMiniatureDir),
      enemyMiniatureDir(other.enemyMiniatureDir), popStage(other.popStage)
{
    RegisterFields();
}

CardGfx::~CardGfx() = default;

void CardGfx::RegisterFields()
{
    AddField("placeVFXName", &placeVFXName);
    AddField("playerMiniatureDir", &playerMiniatureDir);
    AddField("enemyMiniatureDir", &enemyMiniatureDir);
}

Component* CardGfx::Clone() const
{
    return new CardGfx(*this);
}

void CardGfx::Init()
{
    GameObject* owner = GetOwner();
    if (owner == nullptr)
        return;
    transform = owner->GetComponent<Transform>();
    if (transform != nullptr)
        baseScale = transform->scale;
    EventSystem::Connect(owner, this, "PickedUpCard", &CardGfx::OnPickedUpCard);
    EventSystem::Connect(owner, this, "DroppedCard", &CardGfx::OnDroppedCard);
    EventSystem::Connect(owner, this, "CardPlayed", &CardGfx::OnCardPlayed);
    EventSystem::Connect(owner, this, "BossPlayed", &CardGfx::OnBossPlayed);
    // A swap between nodes needs the same fit and placement as a card just played, so both events
    // share one handler.
    EventSystem::Connect(owner, this, "NodeSwapped", &CardGfx::OnCardPlayed);
    EventSystem::Connect(owner, this, "MouseEnter", &CardGfx::OnMouseEnter);
    EventSystem::Connect(owner, this, "MouseExit", &CardGfx::OnMouseExit);
}

float CardGfx::CurrentFactor() const
{
    // Linear progress, held between 0 and 1; a duration of 0 counts as finished. Going from 1 to
    // 1.5 in 0.1 seconds, the factor after 0.05 seconds is 1.25.
    const float t = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    return startFactor + (targetFactor - startFactor) * t;
}

void CardGfx::Move(float target, float seconds, int stage)
{
    // Has to be read before the fields below are overwritten, since it is computed from them. A
    // card left by the cursor at 1.25 thus shrinks from 1.25 without a jump.
    startFactor = CurrentFactor();
    elapsed = 0.0f;
    targetFactor = target;
    duration = seconds;
    popStage = stage;
}

void CardGfx::Update(float dt)
{
    const GameObject* owner = GetOwner();
    inHand = owner != nullptr && owner->GetComponentInParent<PlayerHand>() != nullptr;
    // Taken before the time advances, so the first frame of a motion shows its start factor.
    float factor = CurrentFactor();
    elapsed += dt;
    if (elapsed > duration)
    {
        factor = targetFactor;
        // Stage 1 means a pop is still due after this motion. It grows the card from the target
        // just reached to 1.2 times its base, and stage 2 keeps the pop from being started again.
        if (popStage == 1)
        {
            startFactor = targetFactor;
            targetFactor = kPopFactor;
            duration = kPopSeconds;
            elapsed = 0.0f;
            popStage = 2;
        }
    }
    // Written every frame, at rest as well, so a scale set on the transform from elsewhere lasts
    // only until the next Update.
    if (transform != nullptr)
        transform->SetScale(baseScale * factor);
}

void CardGfx::OnPickedUpCard(const NamedEvent*)
{
    // The card first returns to its base size, from 1.5 if it was hovered, and stage 1 then adds
    // the pop.
    Move(1.0f, kQuickSeconds, 1);
}

void CardGfx::OnDroppedCard(const NamedEvent*)
{
    // A pop still to come would leave a card let go at once enlarged in the hand.
    Move(1.0f, kReturnSeconds, 0);
}

void CardGfx::OnMouseEnter(const MouseCursorEvent*)
{
    // inHand is as of the last Update. Outside the hand, hovering must not disturb the fit to a
    // node.
    if (inHand)
        Move(kHoverFactor, kQuickSeconds, 0);
}

void CardGfx::OnMouseExit(const MouseCursorEvent*)
{
    if (inHand)
        Move(1.0f, kQuickSeconds, 0);
}

float CardGfx::FitToParent(float share) const
{
    const Transform* parent = transform ? transform->GetParentTransform() : nullptr;
    // A card without width at start has nothing to scale against.
    if (parent == nullptr || baseScale.x == 0.0f)
        return 1.0f;
    // Multiplied by the base scale in Update, this makes the card's width the given share of the
    // parent's. With a parent 2 wide, a card 0.5 wide and a share of 0.9, the factor is 3.6 and
    // the card becomes 1.8 wide. Only widths count, so the card keeps its proportions.
    return parent->scale.x / baseScale.x * share;
}

void CardGfx::OnCardPlayed(const NamedEvent*)
{
    const GameObject* owner = GetOwner();
    if (owner == nullptr || owner->GetParentObject() == nullptr)
    {
        Move(kPlacedAloneFactor, kQuickSeconds, 0);
        return;
    }
    Move(FitToParent(kOnNodeFactor), kQuickSeconds, 0);
    const Transform* parent = transform ? transform->GetParentTransform() : nullptr;
    // The position jumps to the parent at once, while the size takes kQuickSeconds to get there.
    if (parent != nullptr)
        transform->SetTranslation(parent->translation);
}

// Unlike OnCardPlayed, this leaves the position alone, and a boss without a parent goes back to
// its base size.
void CardGfx::OnBossPlayed(const NamedEvent*)
{
    const GameObject* owner = GetOwner();
    if (owner == nullptr || owner->GetParentObject() == nullptr)
        Move(1.0f, kQuickSeconds, 0);
    else
        Move(FitToParent(kBossOnNodeFactor), kQuickSeconds, 0);
}

std::string CardGfx::MiniaturePath(const std::string& dir)
{
    static const std::string png = ".png";
    // "unit.png.old" becomes "unit.png.meta", and a path without ".png" simply gets ".meta" added.
    const std::size_t at = dir.find(png);
    return (at == std::string::npos ? dir : dir.substr(0, at + png.size())) + ".meta";
}

void CardGfx::ShowMiniature(GameObject* card, const std::string& part)
{
    const CardInfo* info = card ? card->GetComponent<CardInfo>() : nullptr;
    if (info == nullptr || (info->cardType != CardInfo::UNIT && info->cardType != CardInfo::PLACED_UNIT))
        return;
    const CardGfx* gfx = card->GetComponent<CardGfx>();
    Sprite* face = card->GetComponent<Sprite>();
    const UnitNode* node = card->GetComponentInParent<UnitNode>();
    // A card without a CardGfx uses the default name, read from a temporary one.
    const std::string animation = gfx ? gfx->placeVFXName : CardGfx().placeVFXName;
    // Sent before the search for the miniature, so the placement animation is requested even if no
    // child matches.
    EventSystem::SendDelayed(card, new PlayAnimationEvent(animation), kPlaceVFXDelay);

    for (Sprite* sprite : card->GetComponentsInChildren<Sprite>(false))
    {
        // Matches part anywhere in the child's name, and the first match ends the search. The face
        // is hidden only once a match is found, so a card without a miniature keeps its face.
        if (sprite->GetOwner()->GetName().find(part) == std::string::npos)
            continue;
        if (face != nullptr)
            face->tint.a = 0.0f;
        sprite->tint.a = 1.0f;
        // A card that is not under a node takes the enemy picture.
        const bool playerSide = node != nullptr && node->playerAligned;
        const std::string dir = gfx == nullptr ? std::string()
                                : playerSide   ? gfx->playerMiniatureDir
                                               : gfx->enemyMiniatureDir;
        sprite->SetTexture(MiniaturePath(dir));
        return;
    }
}

} // namespace Halvern
