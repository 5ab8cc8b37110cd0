/*
 * Moves the boss between rows each movement phase and brings it onto the enemy grid once enough
 * phases have passed. Until then the row is only a number that the carrier's height follows;
 * afterwards the boss sits on a grid node and changes rows through Battlefield's node swap. The
 * entry has two steps: the phase handler sets inPlay and schedules EnterPlay, whose handler then
 * moves the boss from its carrier to the back node. BossActionAI reads row and inPlay, so both
 * must be current when the phase handler returns.
 */
#include "BossMovement.h"

#include "Battlefield.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Logger.h"
#include "Random.h"
#include "SpaceLookup.h"
#include "Transform.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

namespace Halvern
{

BossMovement::BossMovement() : Component("BossMovement")
{
    AddField("inPlayTurn", &inPlayTurn);
}

BossMovement::BossMovement(const BossMovement& other) : Component(other), inPlayTurn(other.inPlayTurn)
{
    AddField("inPlayTurn", &inPlayTurn);
}

BossMovement::~BossMovement() = default;

Component* BossMovement::Clone() const
{
    return new BossMovement(*this);
}

void BossMovement::Init()
{
    battlefield = RequireInSpace<Battlefield>(this, "Battlefield");
    Random random("Random Seed");
    row = battlefield->rows < 2 ? 0 : static_cast<int>(random.Range(0, battlefield->rows - 1));
    // Needs both the battlefield link and the row set above.
    MoveCarrierToRow();
    EventSystem::Connect(SpaceOf(this), this, "EnterEnemyBossMovementPhase",
                         &BossMovement::OnEnterEnemyBossMovementPhase);
    EventSystem::Connect(GetOwner(), this, "EnterPlay", &BossMovement::OnEnterPlay);
}

int BossMovement::DrawNewRow() const
{
    // With a single row the loop below could never find a different one and would not end.
    if (battlefield->rows < 2)
        return row;
    Random random("Random Seed");
    int drawn = row;
    // Draws again until the row changes: from row 1 of 3 the result is 0 or 2.
    while (drawn == row)
        drawn = static_cast<int>(random.Range(0, battlefield->rows - 1));
    return drawn;
}

void BossMovement::MoveCarrierToRow()
{
    GameObject* carrier = GetOwner() ? GetOwner()->GetParentObject() : nullptr;
    Transform* carrierTransform = carrier ? carrier->GetComponent<Transform>() : nullptr;
    const GameObject* front = battlefield->GetNodeObject(row, 0, false);
    const Transform* frontTransform = front ? front->GetComponent<Transform>() : nullptr;
    if (carrierTransform == nullptr || frontTransform == nullptr)
        return;
    // Only the height changes; the carrier keeps its own x beside the grid.
    carrierTransform->SetTranslation({carrierTransform->translation.x, frontTransform->translation.y});
}

void BossMovement::OnEnterEnemyBossMovementPhase(const NamedEvent*)
{
    ++turnCount;
    const int newRow = DrawNewRow();
    if (inPlay)
    {
        // Whatever stands in the new row of the boss's column trades places with it.
        const UnitNode* node = GetOwner()->GetComponentInParent<UnitNode>();
        // The place is read from the node itself, and the swap is skipped if the node is already
        // in the drawn row.
        if (node != nullptr && newRow != node->row)
            battlefield->SwapEnemyNodes(node->row, node->column, newRow, node->column);
        row = newRow;
    }
    else
    {
        row = newRow;
        MoveCarrierToRow();
    }

    // Checked after the move, so with inPlayTurn 5 the fifth phase still moves the carrier first,
    // and the boss enters in the row it has just reached.
    if (turnCount >= inPlayTurn && !inPlay)
    {
        // Set now rather than in OnEnterPlay, so the entry is scheduled only once.
        inPlay = true;
        Space* space = SpaceOf(this);
        EventSystem::Send(space, new NamedEvent("StartWaiting"));
        EventSystem::Send(space, new NamedEvent("BossEnterScreenShake"));
        EventSystem::SendDelayed(GetOwner(), new NamedEvent("EnterPlay"), kEnterDelay);
        // The hold of 0.8 outlasts the entry at 0.5 and the BossPlayed event 0.035 later.
        EventSystem::SendDelayed(space, new NamedEvent("StopWaiting"), kEnterHold);
    }
}

void BossMovement::OnEnterPlay(const NamedEvent*)
{
    GameObject* boss = GetOwner();
    GameObject* backNode = battlefield->GetNodeObject(row, battlefield->columns - 1, false);
    if (backNode == nullptr)
    {
        HV_LOG(Logger::ERROR, "BossMovement: the enemy grid has no back node in row ", row, ".");
        return;
    }
    // The carrier's node, if it has one; a grid node means the boss has entered already.
    UnitNode* carrierNode = boss->GetComponentInParent<UnitNode>();
    // Fetched before the boss is reparented, since afterwards the same lookup would find the grid
    // node. The comparison tells a carrier with a UnitNode of its own from a real grid node, which
    // must not be destroyed below.
    if (carrierNode != nullptr && battlefield->GetNodeObject(carrierNode->row, carrierNode->column,
                                                             carrierNode->playerAligned) == carrierNode->GetOwner())
        return;

    if (UnitBehavior* standing = Battlefield::UnitOnNode(backNode))
    {
        // The node's child the unit belongs to goes as a whole.
        GameObject* gone = standing->GetOwner();
        // Climbs from the unit's object to the direct child of the node, so that no parent objects
        // in between are left behind.
        while (gone->GetParentObject() != nullptr && gone->GetParentObject() != backNode)
            gone = gone->GetParentObject();
        gone->Destroy();
    }
    // Battlefield sends desolated nodes to the back when it closes up a row; the boss's node must
    // not count as one.
    if (UnitNode* node = backNode->GetComponent<UnitNode>())
        node->desolated = false;

    backNode->AddChild(boss);
    if (Transform* transform = boss->GetComponent<Transform>())
        transform->SetLocalTranslation({0.0f, 0.0f});
    EventSystem::SendDelayed(boss, new NamedEvent("BossPlayed"), kPlayedDelay);
    // The carrier goes only after the boss has been moved out of it.
    if (carrierNode != nullptr)
        carrierNode->GetOwner()->Destroy();
    // From here on the boss is a unit on the grid, no longer the separate target behind an empty
    // row.
    battlefield->enemyBoss = nullptr;
}

} // namespace Halvern
