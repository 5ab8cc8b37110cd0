/*
 * Holds the two sides' node grids, indexed by row and then column with column 0 at the front, and
 * works out from them who strikes, in what order and at whom. Units are not stored here:
 * UnitOnNode finds them among a node's children at each call. Init builds the grids and
 * subscribes; after that the movement phase compacts the rows, the upkeep phase passes its event
 * on to the units, and board changes call RunSimulation, which fills the predicted values.
 * SwapNodes keeps the grid, the UnitNode numbers and the positions in step.
 */
#include "Battlefield.h"

#include "Archetypes.h"
#include "CombatManager.h"
#include "EventSystem.h"
#include "FadeOnEvent.h"
#include "GameObject.h"
#include "Logger.h"
#include "PreviewScope.h"
#include "SpaceLookup.h"
#include "Sprite.h"
#include "Transform.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <utility>

namespace Halvern
{

Battlefield::Battlefield() : Component("Battlefield")
{
    RegisterFields();
}

// Only the settings are copied; the copy gets its nodes, ship, boss and prediction tables from its
// own Init.
Battlefield::Battlefield(const Battlefield& other)
    : Component(other), rows(other.rows), columns(other.columns), nodeArchetypeName(other.nodeArchetypeName),
      nodeSize(other.nodeSize), nodeSpacing(other.nodeSpacing), battlefieldCenter(other.battlefieldCenter),
      rowOffset(other.rowOffset), tutorial(other.tutorial)
{
    RegisterFields();
}

Battlefield::~Battlefield() = default;

void Battlefield::RegisterFields()
{
    AddField("rows", &rows);
    AddField("columns", &columns);
    AddField("nodeArchetypeName", &nodeArchetypeName);
    AddField("nodeSize", glm::value_ptr(nodeSize), 2);
    AddField("nodeSpacing", glm::value_ptr(nodeSpacing), 2);
    AddField("battlefieldCenter", glm::value_ptr(battlefieldCenter), 2);
    AddField("rowOffset", &rowOffset);
    AddField("tutorial", &tutorial);
}

Component* Battlefield::Clone() const
{
    return new Battlefield(*this);
}

void Battlefield::Init()
{
    Space* space = SpaceOf(this);
    playerShip = space ? space->FindObject("PlayerShip") : nullptr;
    enemyBoss = space ? space->FindObject("EnemyBoss") : nullptr;
    BuildGrid();
    const std::size_t rowCount = static_cast<std::size_t>(std::max(rows, 0));
    const std::size_t columnCount = static_cast<std::size_t>(std::max(columns, 0));
    // RunSimulation writes into these tables by row and column without a range check, so they must
    // have the grid's size before its events are connected.
    playerPredicted.assign(rowCount, std::vector<int>(columnCount, 0));
    enemyPredicted.assign(rowCount, std::vector<int>(columnCount, 0));
    EventSystem::Connect(space, this, "EnterResolutionMovementPhase", &Battlefield::OnEnterResolutionMovementPhase);
    EventSystem::Connect(space, this, "EnterResolutionUpkeepPhase", &Battlefield::OnEnterResolutionUpkeepPhase);
    for (const char* name : {"TurnStart", "SwappedUnits", "CardPlayed"})
        EventSystem::Connect(space, this, name, &Battlefield::OnBoardChanged);
}

// Rows spread evenly around the centre: with a step of 10, three rows get offsets of -10, 0 and
// 10, four rows get -15, -5, 5 and 15.
glm::vec2 Battlefield::NodePosition(int row, int column, bool playerSide) const
{
    // In floating point, so an even number of rows is centred too.
    const float yOffset =
        (static_cast<float>(row) - static_cast<float>(rows - 1) / 2.0f) * (nodeSize.y + nodeSpacing.y);
    // The half step puts column 0 beside the centre line on its own side: with a step of 10 the
    // columns lie at 5, 15 and 25. The last row gets no rowOffset, and each row before it one
    // more.
    const float xOffset = (nodeSize.x + nodeSpacing.x) * (static_cast<float>(column) + 0.5f) +
                          static_cast<float>(rows - row - 1) * rowOffset;
    const float x = playerSide ? battlefieldCenter.x - xOffset : battlefieldCenter.x + xOffset;
    return {x, battlefieldCenter.y - yOffset};
}

void Battlefield::BuildGrid()
{
    Space* space = SpaceOf(this);
    GameObject* owner = GetOwner();
    const GameObject* prototype = rows > 0 && columns > 0 ? Archetypes::GetArchetype(nodeArchetypeName) : nullptr;
    for (int r = 0; r < rows; ++r)
    {
        std::vector<GameObject*> playerRow;
        std::vector<GameObject*> enemyRow;
        for (int c = 0; c < columns; ++c)
        {
            for (const bool playerSide : {true, false})
            {
                GameObject* node = new GameObject(*prototype);
                UnitNode* unitNode = nullptr;
                try
                {
                    unitNode = node->RequireComponent<UnitNode>();
                }
                catch (...)
                {
                    // Until AddObject and AddChild below, nothing else holds the node, so a
                    // failure here has to delete it before passing the error on.
                    GameObject::DeleteTree(node);
                    throw;
                }
                if (Transform* transform = node->GetComponent<Transform>())
                {
                    transform->SetTranslation(NodePosition(r, c, playerSide));
                    transform->SetScale(nodeSize);
                }
                unitNode->row = r;
                unitNode->column = c;
                unitNode->playerAligned = playerSide;
                if (tutorial)
                    HideForTutorial(node, c);
                (playerSide ? playerRow : enemyRow).push_back(node);
                if (space != nullptr)
                    space->AddObject(node);
                if (owner != nullptr)
                    owner->AddChild(node);
            }
        }
        playerNodes.push_back(std::move(playerRow));
        enemyNodes.push_back(std::move(enemyRow));
    }
}

void Battlefield::HideForTutorial(GameObject* node, int column) const
{
    if (Sprite* sprite = node->GetComponent<Sprite>())
        sprite->tint.a = 0.0f;
    // Columns are counted from 1 in the event names.
    const std::string number = std::to_string(column + 1);
    node->AddComponent(
        new FadeOnEvent("Column" + number + "FadeIn", "Column" + number + "FadeOut", kTutorialFadeSeconds));
}

bool Battlefield::InGrid(const NodeGrid& grid, int row, int column) const
{
    return row >= 0 && column >= 0 && static_cast<std::size_t>(row) < grid.size() &&
           static_cast<std::size_t>(column) < grid[static_cast<std::size_t>(row)].size();
}

// A place outside the grid gives null, which UnitOnNode accepts, so callers can chain the two
// without checking ranges.
GameObject* Battlefield::GetNodeObject(int row, int column, bool playerSide) const
{
    const NodeGrid& grid = playerSide ? playerNodes : enemyNodes;
    return InGrid(grid, row, column) ? grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] : nullptr;
}

void Battlefield::SwapNodes(NodeGrid& grid, int row, int column, int row2, int column2)
{
    if (!InGrid(grid, row, column) || !InGrid(grid, row2, column2))
    {
        HV_LOG(Logger::ERROR, "Cannot swap the nodes at (", row, ", ", column, ") and (", row2, ", ", column2,
               "): a place lies outside the grid.");
        return;
    }
    GameObject*& first = grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    GameObject*& second = grid[static_cast<std::size_t>(row2)][static_cast<std::size_t>(column2)];
    // A node swapped with itself stays as it is.
    if (first == second)
        return;
    std::swap(first, second);
    Transform* a = first->GetComponent<Transform>();
    Transform* b = second->GetComponent<Transform>();
    if (a != nullptr && b != nullptr)
    {
        const glm::vec2 at = a->translation;
        a->SetTranslation(b->translation);
        b->SetTranslation(at);
    }
    // first and second name slots, not nodes: after the swap first is the node that moved to (row,
    // column), so it takes those numbers.
    UnitNode* nodeA = first->GetComponent<UnitNode>();
    UnitNode* nodeB = second->GetComponent<UnitNode>();
    if (nodeA != nullptr)
    {
        nodeA->row = row;
        nodeA->column = column;
    }
    if (nodeB != nullptr)
    {
        nodeB->row = row2;
        nodeB->column = column2;
    }
}

void Battlefield::SwapPlayerNodes(int row, int column, int row2, int column2)
{
    SwapNodes(playerNodes, row, column, row2, column2);
}

void Battlefield::SwapEnemyNodes(int row, int column, int row2, int column2)
{
    SwapNodes(enemyNodes, row, column, row2, column2);
}

// Moves units towards column 0 by swapping whole nodes, then sends desolated nodes towards the
// back. A unit moves with its node, and a row outside the grid is ignored.
void Battlefield::CompactRow(NodeGrid& grid, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= grid.size())
        return;
    const std::vector<GameObject*>& nodes = grid[static_cast<std::size_t>(row)];
    const int count = static_cast<int>(nodes.size());
    // Any child makes a node occupied, whether or not UnitOnNode would find a unit on it.
    const auto occupied = [&](int c) { return !nodes[static_cast<std::size_t>(c)]->GetChildren().empty(); };
    const auto desolatedAt = [&](int c) {
        const UnitNode* node = nodes[static_cast<std::size_t>(c)]->GetComponent<UnitNode>();
        return node != nullptr && node->desolated;
    };
    for (int c = 0; c < count; ++c)
    {
        if (!occupied(c))
            continue;
        // The walk from the front lets each unit fill the gap left by the one before: empty, A, B
        // becomes A, empty, B and then A, B, empty. A unit moves at most one column in this pass,
        // so the units keep their order here.
        for (int j = c - 1; j >= 0; --j)
            if (!occupied(j))
            {
                SwapNodes(grid, row, c, row, j);
                break;
            }
    }
    for (int c = 0; c < count - 1; ++c)
    {
        if (!desolatedAt(c))
            continue;
        // Swaps with the last node that is not desolated: D, A, B with D desolated becomes B, A,
        // D. If that node lies before c, the desolated nodes are already at the back and nothing
        // moves.
        for (int n = count - 1; n >= 0; --n)
            if (!desolatedAt(n))
            {
                if (n > c)
                    SwapNodes(grid, row, c, row, n);
                break;
            }
    }
}

void Battlefield::CompactPlayerRow(int row)
{
    CompactRow(playerNodes, row);
}

void Battlefield::CompactEnemyRow(int row)
{
    CompactRow(enemyNodes, row);
}

UnitBehavior* Battlefield::UnitOnNode(const GameObject* node)
{
    if (node == nullptr)
        return nullptr;
    for (const GameObject* child : node->GetChildren())
    {
        // A unit that died stays a child until the space deletes it; it holds the node no longer.
        if (child->IsDestroyed())
            continue;
        if (UnitBehavior* own = child->GetComponent<UnitBehavior>())
            return own;
        if (UnitBehavior* below = child->GetComponentInChildren<UnitBehavior>())
            return below;
    }
    return nullptr;
}

UnitBehavior* Battlefield::GetFrontUnit(int row, bool playerSide) const
{
    return UnitOnNode(GetNodeObject(row, 0, playerSide));
}

std::vector<UnitBehavior*> Battlefield::GetRowUnits(int row, bool playerSide) const
{
    std::vector<UnitBehavior*> units;
    for (int c = 0; c < columns; ++c)
        if (UnitBehavior* unit = UnitOnNode(GetNodeObject(row, c, playerSide)))
            units.push_back(unit);
    return units;
}

bool Battlefield::IsRowDefeated(int row, bool playerSide) const
{
    // A row with no units counts as defeated, since the loop finds nothing that still has health;
    // FindTarget relies on this for an empty row.
    for (const UnitBehavior* unit : GetRowUnits(row, playerSide))
        if (unit->currentHealth > 0)
            return false;
    return true;
}

std::vector<UnitBehavior*> Battlefield::UnitsOf(const NodeGrid& grid) const
{
    std::vector<UnitBehavior*> units;
    for (const std::vector<GameObject*>& nodes : grid)
        for (const GameObject* node : nodes)
            if (UnitBehavior* unit = UnitOnNode(node))
                units.push_back(unit);
    return units;
}

std::vector<UnitBehavior*> Battlefield::GetPlayerUnits() const
{
    return UnitsOf(playerNodes);
}

std::vector<UnitBehavior*> Battlefield::GetEnemyUnits() const
{
    return UnitsOf(enemyNodes);
}

std::vector<UnitBehavior*> Battlefield::GetFrontColumnUnits(bool playerSide) const
{
    std::vector<UnitBehavior*> units;
    // Rows without a front unit are left out, so an index in the result is not a row number.
    for (int r = 0; r < rows; ++r)
        if (UnitBehavior* unit = GetFrontUnit(r, playerSide))
            units.push_back(unit);
    return units;
}

// Rows strike one after the other. Within a row the fast units normally go first and the rest
// follow, and inside each group the order is enemy front, enemy second, player front, player
// second.
std::vector<std::string> Battlefield::GetAttackOrder() const
{
    const auto fast = [](const UnitBehavior* unit) {
        return unit->keywords.lightspeed || unit->tempKeywords.tempLightspeed;
    };
    const auto second = [this](int row, bool playerSide) -> UnitBehavior* {
        // A grid of one column has no second place: GetNodeObject answers null.
        UnitBehavior* unit = UnitOnNode(GetNodeObject(row, 1, playerSide));
        return unit != nullptr && unit->keywords.ranged ? unit : nullptr;
    };
    // Ids instead of pointers let the caller look each unit up again at its turn and skip one that
    // is gone.
    std::vector<std::string> order;
    for (int r = 0; r < rows; ++r)
    {
        const std::pair<UnitBehavior*, bool> places[] = {{GetFrontUnit(r, false), false},
                                                         {second(r, false), false},
                                                         {GetFrontUnit(r, true), true},
                                                         {second(r, true), true}};
        // Two passes over the same places: an enemy front E without Lightspeed and a player front
        // P with it give P, E, although E is listed first.
        for (const bool firstGroup : {true, false})
            for (const auto& [unit, player] : places)
            {
                if (unit == nullptr || (!player && !DebugEnemiesAttack))
                    continue;
                // DebugPlayerFirst groups by side instead of speed, so Lightspeed then has no
                // effect on the order.
                const bool inFirstGroup = DebugPlayerFirst ? player : fast(unit);
                if (inFirstGroup == firstGroup)
                    order.push_back(unit->GetId());
            }
    }
    return order;
}

UnitBehavior* Battlefield::PlayerShipUnit() const
{
    return playerShip != nullptr ? playerShip->GetComponent<UnitBehavior>() : nullptr;
}

UnitBehavior* Battlefield::EnemyBossUnit() const
{
    return enemyBoss != nullptr ? enemyBoss->GetComponent<UnitBehavior>() : nullptr;
}

UnitBehavior* Battlefield::FindTarget(const UnitBehavior& attacker) const
{
    const UnitNode* node = attacker.GetNode();
    if (node == nullptr)
        return nullptr;
    const bool otherSide = !node->playerAligned;
    if (UnitBehavior* front = UnitOnNode(GetNodeObject(node->row, 0, otherSide)))
        return front;
    // A row whose front is empty but which still has a unit with health gives no target: an enemy
    // with health 3 in column 1 keeps a player attacker from the boss. Once none is left, the
    // attack goes through to the boss or ship.
    if (!IsRowDefeated(node->row, otherSide))
        return nullptr;
    return node->playerAligned ? EnemyBossUnit() : PlayerShipUnit();
}

void Battlefield::OnBoardChanged(const NamedEvent* event)
{
    (void)event;
    RunSimulation();
}

void Battlefield::RunSimulation()
{
    // A preview inside a preview would save its snapshots over the first one's, and one
    // during a real combat would end it: its "CombatEnded" empties the running order.
    if (simulating)
        return;
    if (const CombatManager* combat = GetOwner() ? GetOwner()->GetComponent<CombatManager>() : nullptr;
        combat != nullptr && combat->running)
        return;
    Space* space = SpaceOf(this);
    // The scope object lives until the function returns, so the strikes, the closing events and
    // the reading of the tallies all happen inside the preview.
    const PreviewScope preview(*this, space);

    // The order is fixed before the first strike, so changes made by the strikes do not reorder
    // it.
    for (const std::string& id : GetAttackOrder())
    {
        UnitBehavior* attacker = dynamic_cast<UnitBehavior*>(HalvernObject::FindById(id));
        // Unlike the real combat, which lets a unit whose death is pending strike, the
        // preview skips an attacker at or below 0 health.
        if (attacker == nullptr || attacker->currentHealth <= 0)
            continue;
        // The preview's dead stay on their nodes, so a later attacker of the row strikes
        // them where the real combat, its dead removed, loses the attack or goes past.
        attacker->AttackImmediately(FindTarget(*attacker));
    }
    // These events go out before the tallies are read, so what their listeners do can still count
    // in the prediction.
    for (const char* name : {"CombatEnded", "ExitCombatDamagePhase", "EnterResolutionUpkeepPhase"})
        EventSystem::Send(space, new NamedEvent(name));

    const UnitBehavior* ship = PlayerShipUnit();
    const UnitBehavior* boss = EnemyBossUnit();
    playerShipPredicted = ship ? ship->previewTally : 0;
    enemyBossPredicted = boss ? boss->previewTally : 0;
    // Each place is written on each run, and one without a unit gets 0, so no number from an
    // earlier board remains.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const UnitBehavior* player = UnitOnNode(GetNodeObject(r, c, true));
            const UnitBehavior* enemy = UnitOnNode(GetNodeObject(r, c, false));
            playerPredicted[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                player ? player->previewTally : 0;
            enemyPredicted[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = enemy ? enemy->previewTally : 0;
        }
}

void Battlefield::OnEnterResolutionMovementPhase(const NamedEvent* event)
{
    (void)event;
    for (int r = 0; r < rows; ++r)
    {
        CompactPlayerRow(r);
        CompactEnemyRow(r);
    }
}

void Battlefield::OnEnterResolutionUpkeepPhase(const NamedEvent* event)
{
    // The preview sends the upkeep itself; forwarding it then would run it twice.
    if (simulating)
        return;
    Space* space = SpaceOf(this);
    EventSystem::Send(space, new NamedEvent("StartWaiting"));
    // The units hear the upkeep one after another: the first at kUpkeepFirstDelay, the second
    // later by the first one's effect delay sum plus kUpkeepGap. A place without a unit adds no
    // delay.
    float delay = kUpkeepFirstDelay;
    for (int r = 0; r < rows; ++r)
        for (const bool playerSide : {true, false})
            for (int c = 0; c < columns; ++c)
            {
                UnitBehavior* unit = UnitOnNode(GetNodeObject(r, c, playerSide));
                if (unit == nullptr || unit->GetOwner() == nullptr)
                    continue;
                EventSystem::SendDelayed(unit->GetOwner(), new NamedEvent(event->name), delay);
                delay += unit->GetEffectDelaySum(event->name) + kUpkeepGap;
            }
    // By now delay has grown past the last unit's effect delay sum, so the wait that StartWaiting
    // began ends after it; with no units it ends after kUpkeepFirstDelay.
    if (space != nullptr)
        EventSystem::SendDelayed(space, new NamedEvent("StopWaiting"), delay);
}

} // namespace Halvern
