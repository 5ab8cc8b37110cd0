#pragma once

#include "Component.h"

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace Halvern
{

class GameObject;
class NamedEvent;
class UnitBehavior;
class UnitNode;

// True exactly while the battlefield's combat preview runs; visuals and sounds wait.
inline bool SimulationRunning = false;
// Developer toggles, flipped by the debug keys; only the attack order reads them.
inline bool DebugEnemiesAttack = true;
inline bool DebugPlayerFirst = false;

// The playing field: a grid of nodes for each side, rows (lanes) by columns, column 0
// at the centre line. Answers which units stand where, swaps nodes, closes up rows at
// the end of a turn and hands the upkeep phase on to every unit in turn.
class Battlefield : public Component
{
public:
    using NodeGrid = std::vector<std::vector<GameObject*>>;
    using Table = std::vector<std::vector<int>>;

    Battlefield();
    // The settings only; grids, tables and links start empty.
    Battlefield(const Battlefield& other);
    ~Battlefield() override;

    // Finds the ship and the boss, builds the grid, sizes the tables, connects the handlers.
    void Init() override;
    Component* Clone() const override;

    // Makes every node from the node archetype; called once, by Init.
    void BuildGrid();
    // Where the node of that place stands.
    glm::vec2 NodePosition(int row, int column, bool playerSide) const;

    // Exchange two nodes of one side: their grid places, world positions (the units
    // go along) and the places stored in their UnitNodes.
    void SwapPlayerNodes(int row, int column, int row2, int column2);
    void SwapEnemyNodes(int row, int column, int row2, int column2);

    // Each occupied node moves into the nearest empty node in front of it, then
    // desolated nodes go to the back.
    void CompactPlayerRow(int row);
    void CompactEnemyRow(int row);

    // The unit on a node: of the first child that carries one, on itself or below.
    static UnitBehavior* UnitOnNode(const GameObject* node);

    // The node object at a place of a side; null outside the grid.
    GameObject* GetNodeObject(int row, int column, bool playerSide) const;
    UnitBehavior* GetFrontUnit(int row, bool playerSide) const;
    // No unit of the row above 0 health; an empty row is defeated.
    bool IsRowDefeated(int row, bool playerSide) const;
    std::vector<UnitBehavior*> GetPlayerUnits() const;
    std::vector<UnitBehavior*> GetEnemyUnits() const;
    std::vector<UnitBehavior*> GetFrontColumnUnits(bool playerSide) const;
    std::vector<UnitBehavior*> GetRowUnits(int row, bool playerSide) const;

    // The identifiers of this combat's attackers, in order: row by row, the fast ones
    // first, enemies before players; column 1 only when ranged.
    std::vector<std::string> GetAttackOrder() const;
    // Whom the attacker strikes: the unit at the front of its row across, whatever its
    // health; with that node empty and the row across defeated, the ship or the boss;
    // otherwise nobody.
    UnitBehavior* FindTarget(const UnitBehavior& attacker) const;
    // The ship's and the boss's units; null without them.
    UnitBehavior* PlayerShipUnit() const;
    UnitBehavior* EnemyBossUnit() const;
    // The preview: the whole combat at once, without time or show, the health changes
    // written to the tables, then everything put back as it was.
    void RunSimulation();

    void OnBoardChanged(const NamedEvent* event);
    void OnEnterResolutionMovementPhase(const NamedEvent* event);
    void OnEnterResolutionUpkeepPhase(const NamedEvent* event);

    int rows = 3;
    int columns = 3;
    std::string nodeArchetypeName = "UnitNode";
    glm::vec2 nodeSize{0.8f, 1.1f};
    glm::vec2 nodeSpacing{0.3f, 0.2f};
    glm::vec2 battlefieldCenter{0.0f, 0.8f};
    float rowOffset = 0.2f;
    bool tutorial = false;

    NodeGrid playerNodes;
    NodeGrid enemyNodes;
    Table playerPredicted;
    Table enemyPredicted;
    int playerShipPredicted = 0;
    int enemyBossPredicted = 0;
    bool simulating = false;
    GameObject* playerShip = nullptr;
    GameObject* enemyBoss = nullptr;

    // The tutorial's nodes fade in and out over this time.
    static constexpr float kTutorialFadeSeconds = 1.0f;
    // The first unit hears the upkeep after this; each unit then waits its effects' time and this gap.
    static constexpr float kUpkeepFirstDelay = 0.2f;
    static constexpr float kUpkeepGap = 0.1f;

private:
    void RegisterFields();
    void SwapNodes(NodeGrid& grid, int row, int column, int row2, int column2);
    void CompactRow(NodeGrid& grid, int row);
    bool InGrid(const NodeGrid& grid, int row, int column) const;
    // Tutorial nodes start clear and fade in and out with their column's events.
    void HideForTutorial(GameObject* node, int column) const;
    std::vector<UnitBehavior*> UnitsOf(const NodeGrid& grid) const;
};

} // namespace Halvern
