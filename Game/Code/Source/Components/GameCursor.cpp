/*
 * Drags cards by reparenting them: a picked-up card becomes a child of the cursor object, so it
 * moves along as Update places that object at the pointer. PickUpCard records the old parent in
 * the card's homeParent, and PutBack uses it to return the card. A left release leads to
 * DropHeldCard, which plays the card, swaps a placed unit or returns the card, depending on its
 * type and the hovered node. No separate flag says whether something is held; the cursor's child
 * list is the only record, so other children on this object would count as a held card.
 */
#include "GameCursor.h"

#include "Battlefield.h"
#include "CardInfo.h"
#include "CardManager.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "InputManager.h"
#include "Logger.h"
#include "PhaseManager.h"
#include "SpaceLookup.h"
#include "Transform.h"
#include "UnitNode.h"

namespace Halvern
{

namespace
{
constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;

// The held card's CardInfo: of the first child that has one, else found below it.
CardInfo* HeldCardInfo(const GameObject* cursor)
{
    for (const GameObject* child : cursor->GetChildren())
        if (CardInfo* info = child->GetComponent<CardInfo>())
            return info;
    // The direct children are searched first; the deeper search covers the front child alone, the
    // one GetHeldCard returns.
    const std::vector<GameObject*>& children = cursor->GetChildren();
    return children.empty() ? nullptr : children.front()->GetComponentInChildren<CardInfo>();
}

// The translation is local to the parent, so clearing it after a change of parent puts the card
// right on the new one instead of at its old offset.
void AtOrigin(GameObject* card)
{
    if (Transform* transform = card->GetComponent<Transform>())
        transform->SetLocalTranslation({0.0f, 0.0f});
}
} // namespace

GameCursor::GameCursor() : Component("GameCursor") {}

GameCursor::GameCursor(const GameCursor& other) : Component(other), hoveredNode(other.hoveredNode) {}

GameCursor::~GameCursor() = default;

Component* GameCursor::Clone() const
{
    return new GameCursor(*this);
}

void GameCursor::Init()
{
    EventSystem::Connect(GetOwner(), this, "MouseButtonPressed", &GameCursor::OnMouseButtonPressed);
    EventSystem::Connect(SpaceOf(this), this, "MouseButtonReleased", &GameCursor::OnMouseButtonReleased);
}

void GameCursor::Update(float)
{
    const Space* space = SpaceOf(this);
    Transform* transform = GetOwner() ? GetOwner()->GetComponent<Transform>() : nullptr;
    if (space == nullptr || transform == nullptr)
        return;
    const glm::vec2 world =
        space->WindowToWorld({static_cast<float>(InputManager::cursorX), static_cast<float>(InputManager::cursorY)});
    // The translation is the object's centre, so half the scale is added in x and taken off in y,
    // with y pointing up. For a pointer at world (10, 5) and a scale of (2, 3) the centre is (11,
    // 3.5), which leaves the top-left corner at (10, 5).
    transform->SetTranslation({world.x + 0.5f * transform->scale.x, world.y - 0.5f * transform->scale.y});
}

GameObject* GameCursor::GetHeldCard() const
{
    const GameObject* owner = GetOwner();
    if (owner == nullptr || owner->GetChildren().empty())
        return nullptr;
    return owner->GetChildren().front();
}

void GameCursor::PickUpCard(GameObject* card)
{
    GameObject* owner = GetOwner();
    if (owner == nullptr || card == nullptr || !owner->GetChildren().empty())
        return;
    CardInfo* info = card->GetComponent<CardInfo>();
    // The phase is looked up at each pick-up, and a space without a PhaseManager refuses them all.
    // A refusal changes nothing and sends no event.
    const PhaseManager* phases = FindInSpace<PhaseManager>(this, "PhaseManager");
    if (info == nullptr || !info->movable || phases == nullptr ||
        phases->currentPhase != PhaseManager::ActionPlayerActions)
        return;
    GameObject* parent = card->GetParentObject();
    if (parent == nullptr)
        return;
    // Must be recorded on every pick-up: PutBack returns the card here, and SwapUnits reads the
    // unit's starting node from it.
    info->homeParent = parent;
    parent->DetachChild(card);
    owner->AddChild(card);
    AtOrigin(card);
    // The space's event carries the card type, while the card itself gets a plain event of the
    // same name. Both go out after the move, so handlers find the card already held.
    EventSystem::Send(SpaceOf(this), new CardTargetingEvent("PickedUpCard", info->cardType));
    EventSystem::Send(card, new NamedEvent("PickedUpCard"));
}

// Sends no events, so that ReturnHeldCard can announce a drop and SwapUnits a swap. The card is
// returned because GetHeldCard no longer finds it once it is detached.
GameObject* GameCursor::PutBack()
{
    GameObject* card = GetHeldCard();
    if (card == nullptr)
        return nullptr;
    GetOwner()->DetachChild(card);
    const CardInfo* info = card->GetComponent<CardInfo>();
    if (info != nullptr && info->homeParent != nullptr)
        info->homeParent->AddChild(card);
    AtOrigin(card);
    return card;
}

void GameCursor::ReturnHeldCard()
{
    GameObject* card = PutBack();
    if (card == nullptr)
        return;
    SendToSpace("DroppedCard");
    EventSystem::Send(card, new NamedEvent("DroppedCard"));
}

// A card without a CardInfo stays on the cursor, as nothing here can tell how to drop it.
void GameCursor::DropHeldCard()
{
    GameObject* owner = GetOwner();
    if (owner == nullptr || owner->GetChildren().empty())
        return;
    const CardInfo* info = HeldCardInfo(owner);
    if (info == nullptr)
        return;
    bool play = false;
    switch (info->cardType)
    {
    // Units and targeting actions need a valid hovered node. A non-targeting action plays
    // anywhere, so PlayCard can receive a null node with it.
    case CardInfo::UNIT:
    case CardInfo::TARGETING_ACTION: play = hoveredNode != nullptr && hoveredNode->validTarget; break;
    case CardInfo::NON_TARGETING_ACTION: play = true; break;
    case CardInfo::PLACED_UNIT: SwapUnits(); break;
    default: break;
    }
    if (play)
    {
        if (CardManager* manager = FindInSpace<CardManager>(this, "CardManager"))
            manager->PlayCard(GetHeldCard(), hoveredNode);
        else
            HV_LOG(Logger::ERROR, "GameCursor: the space has no CardManager to play the card.");
    }
    // Whether the card is still held decides the ending, not the play flag: a card that was not
    // taken off the cursor goes home. ReturnHeldCard sends "DroppedCard" to the space itself, so
    // the else branch sends it only when the cursor is already empty, as after a completed swap.
    if (!owner->GetChildren().empty())
        ReturnHeldCard();
    else
        SendToSpace("DroppedCard");
}

void GameCursor::SwapUnits()
{
    GameObject* card = GetHeldCard();
    // Leaves the unit on the cursor when there is no valid target; DropHeldCard then returns it.
    if (card == nullptr || hoveredNode == nullptr || !hoveredNode->validTarget)
        return;
    const CardInfo* info = card->GetComponent<CardInfo>();
    GameObject* home = info ? info->homeParent : nullptr;
    const UnitNode* origin = home ? home->GetComponent<UnitNode>() : nullptr;
    // The unit goes home before the checks below, so none of their early returns leaves it on the
    // cursor, and it sits on its own node again when the battlefield swaps the two.
    PutBack();
    if (origin == nullptr || !origin->playerAligned)
        return;
    Battlefield* battlefield = FindInSpace<Battlefield>(this, "Battlefield");
    if (battlefield == nullptr)
    {
        HV_LOG(Logger::ERROR, "GameCursor: the space has no Battlefield to move the unit on.");
        return;
    }
    battlefield->SwapPlayerNodes(origin->row, origin->column, hoveredNode->row, hoveredNode->column);
    EventSystem::Send(card, new NamedEvent("NodeSwapped"));
    SendToSpace("SwappedUnits");
}

void GameCursor::OnMouseButtonPressed(const MouseButtonEvent* event)
{
    if (event->button == kRightButton)
        ReturnHeldCard();
}

void GameCursor::OnMouseButtonReleased(const MouseButtonEvent* event)
{
    if (event->button == kLeftButton)
        DropHeldCard();
}

void GameCursor::SendToSpace(const char* name)
{
    EventSystem::Send(SpaceOf(this), new NamedEvent(name));
}

} // namespace Halvern
