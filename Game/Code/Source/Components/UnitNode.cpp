/*
 * Decides whether the card on the cursor may be dropped on this node, and shows the answer as a
 * tint. Pick-up and drop events from the space set the cursor mode and validTarget at once, while
 * mouse events on the owner set the hover flag and tell the cursor which node it is over. Update
 * only reads these flags and moves the highlight state, whose entry does the tinting. The drop
 * answer is therefore ready before the colour shows it.
 */
#include "UnitNode.h"

#include "Battlefield.h"
#include "CardInfo.h"
#include "EventSystem.h"
#include "GameCursor.h"
#include "GameObject.h"
#include "SpaceLookup.h"
#include "Sprite.h"

namespace Halvern
{

namespace
{
// Plain int constants, so they match the int cursorMode and can serve as case labels.
constexpr int kUnit = CardInfo::UNIT;
constexpr int kTargetingAction = CardInfo::TARGETING_ACTION;
constexpr int kNonTargetingAction = CardInfo::NON_TARGETING_ACTION;
constexpr int kPlacedUnit = CardInfo::PLACED_UNIT;

// Where a held card was picked up from: its own CardInfo's, else the first found below it.
GameObject* HomeParentOf(const GameObject* card)
{
    const CardInfo* info = card->GetComponent<CardInfo>();
    if (info == nullptr)
        info = card->GetComponentInChildren<CardInfo>();
    return info ? info->homeParent : nullptr;
}
} // namespace

UnitNode::UnitNode() : Component("UnitNode")
{
    AddField("playerAligned", &playerAligned);
}

UnitNode::UnitNode(const UnitNode& other)
    : Component(other), playerAligned(other.playerAligned), row(other.row), column(other.column),
      desolated(other.desolated), cursorMode(other.cursorMode), highlightState(other.highlightState),
      nextHighlightState(other.nextHighlightState)
{
    // The registered address must be this copy's own member, so the copy registers it anew.
    AddField("playerAligned", &playerAligned);
}

UnitNode::~UnitNode() = default;

Component* UnitNode::Clone() const
{
    return new UnitNode(*this);
}

void UnitNode::Init()
{
    GameObject* owner = GetOwner();
    sprite = owner ? owner->RequireComponent<Sprite>() : nullptr;
    // Must be read before the first SetTint, which may put the scorched picture on the sprite.
    groundTexture = sprite ? sprite->textureDir : "";
    Space* space = SpaceOf(this);
    EventSystem::Connect(space, this, "DroppedCard", &UnitNode::OnDroppedCard);
    EventSystem::Connect(space, this, "PickedUpCard", &UnitNode::OnPickedUpCard);
    EventSystem::Connect(owner, this, "MouseEnter", &UnitNode::OnMouseEnter);
    EventSystem::Connect(owner, this, "MouseExit", &UnitNode::OnMouseExit);
}

void UnitNode::Update(float dt)
{
    (void)dt;
    // Entering comes before deciding. With the mouse already over an idle node when a card is
    // picked up, the first update chooses CardHeld, the second enters it and chooses Hovered, and
    // the third enters Hovered.
    if (nextHighlightState != highlightState)
    {
        highlightState = nextHighlightState;
        EnterState(highlightState);
    }
    switch (highlightState)
    {
    case Idle:
        if (cursorMode != kNoCard)
            nextHighlightState = CardHeld;
        break;
    case CardHeld:
        if (cursorMode == kNoCard)
            nextHighlightState = Idle;
        else if (hovered)
            nextHighlightState = Hovered;
        break;
    case Hovered:
        if (cursorMode == kNoCard)
            nextHighlightState = Idle;
        else if (!hovered)
            nextHighlightState = CardHeld;
        break;
    }
}

void UnitNode::EnterState(HighlightState state)
{
    switch (state)
    {
    case Idle: SetTint(desolated ? kDesolatedTint : kWhite); break;
    case CardHeld: UpdateTargetHighlight(); break;
    // Relies on the validTarget already computed at pick-up or on entering CardHeld; nothing is
    // recomputed here.
    case Hovered: SetTint(TargetTint(true)); break;
    }
}

glm::vec4 UnitNode::TargetTint(bool overNode) const
{
    // Desolation outranks the drop rule, so an occupied desolated node keeps this tint even while
    // a targeting action finds it valid.
    if (desolated)
        return kDesolatedTint;
    // Such a card aims at no node, so neither the valid nor the invalid colour applies.
    if (cursorMode == kNonTargetingAction)
        return kWhite;
    if (validTarget)
        return overNode ? kValidHoveredTint : kValidTint;
    return kInvalidTint;
}

void UnitNode::SetTint(const glm::vec4& tint)
{
    if (sprite == nullptr)
        return;
    sprite->tint = tint;
    // The conditional yields a temporary string in both cases, which the reference keeps alive
    // until the function returns.
    const std::string& ground = desolated ? std::string(kScorchedTexture) : groundTexture;
    // Tints change far more often than pictures, so the texture is set only when it differs. An
    // empty path leaves the sprite's picture alone.
    if (!ground.empty() && sprite->textureDir != ground)
        sprite->SetTexture(ground);
}

void UnitNode::ComputeValidTarget()
{
    const GameCursor* cursor = FindInSpace<GameCursor>(this, "GameCursor");
    const GameObject* heldCard = cursor ? cursor->GetHeldCard() : nullptr;
    const GameObject* owner = GetOwner();
    if (heldCard == nullptr || owner == nullptr)
        return;
    // Units are the node's children, so any child counts as an occupant.
    const bool occupied = !owner->GetChildren().empty();
    switch (cursorMode)
    {
    case kUnit: validTarget = !occupied && !desolated && playerAligned; break;
    case kTargetingAction: validTarget = occupied; break;
    case kPlacedUnit: {
        const GameObject* home = HomeParentOf(heldCard);
        const UnitNode* homeNode = home ? home->GetComponent<UnitNode>() : nullptr;
        // A placed unit may change row but not column: from row 0, column 1 it may go to row 2,
        // column 1, but not to column 0. Occupancy is not tested, so a node with a unit on it
        // passes too.
        validTarget = playerAligned && homeNode != nullptr && homeNode->column == column;
        break;
    }
    default: break;
    }
}

void UnitNode::UpdateTargetHighlight()
{
    const GameCursor* cursor = FindInSpace<GameCursor>(this, "GameCursor");
    if (cursor == nullptr || cursor->GetHeldCard() == nullptr)
        return;
    ComputeValidTarget();
    SetTint(TargetTint(false));
}

void UnitNode::Desolate()
{
    desolated = true;
    // The flag has to be set first, because SetTint picks the scorched ground by it.
    SetTint(kDesolatedTint);
}

UnitNode* UnitNode::GetOpposingFrontNode() const
{
    const Battlefield* battlefield = FindInSpace<Battlefield>(this, "Battlefield");
    const GameObject* node = battlefield ? battlefield->GetNodeObject(row, 0, !playerAligned) : nullptr;
    return node ? node->GetComponent<UnitNode>() : nullptr;
}

int UnitNode::GetPredictedHealthChange() const
{
    const Battlefield* battlefield = FindInSpace<Battlefield>(this, "Battlefield");
    if (battlefield == nullptr)
        return 0;
    const Battlefield::Table& table = playerAligned ? battlefield->playerPredicted : battlefield->enemyPredicted;
    // Negative indices are refused before the casts, which would turn -1 into a huge size, and the
    // row is checked before table[row] is read for its length. A place outside the table counts as
    // no change.
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= table.size() ||
        static_cast<std::size_t>(column) >= table[static_cast<std::size_t>(row)].size())
        return 0;
    return table[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void UnitNode::OnDroppedCard(const NamedEvent* event)
{
    (void)event;
    cursorMode = kNoCard;
    // Nothing is held any more: a later drop must not find the last card's answer.
    validTarget = false;
}

void UnitNode::OnPickedUpCard(const CardTargetingEvent* event)
{
    // The mode must be set before ComputeValidTarget switches on it. The cursor must also hold the
    // card by the time this event arrives, or validTarget keeps its old value.
    cursorMode = event->cardType;
    // At once, not with the tint a frame later: the card may be dropped before then.
    ComputeValidTarget();
}

void UnitNode::OnMouseEnter(const MouseCursorEvent* event)
{
    (void)event;
    hovered = true;
    if (GameCursor* cursor = FindInSpace<GameCursor>(this, "GameCursor"))
        cursor->hoveredNode = this;
}

void UnitNode::OnMouseExit(const MouseCursorEvent* event)
{
    (void)event;
    hovered = false;
    GameCursor* cursor = FindInSpace<GameCursor>(this, "GameCursor");
    // The pointer may already have entered the next node.
    if (cursor != nullptr && cursor->hoveredNode == this)
        cursor->hoveredNode = nullptr;
}

} // namespace Halvern
