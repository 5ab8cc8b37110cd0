#pragma once

#include "Component.h"

namespace Halvern
{

class Battlefield;
class NamedEvent;

// Moves the enemy boss to a new row every movement phase: beside the grid, by moving
// the carrier it is a child of; after "inPlayTurn" phases it takes the back node of
// its row and from then on swaps nodes within its column like a unit on the grid.
class BossMovement : public Component
{
public:
    BossMovement();
    // "inPlayTurn"; the turn count, row, entry and link start cleared.
    BossMovement(const BossMovement& other);
    ~BossMovement() override;

    // Finds the battlefield, draws the first row and puts the carrier beside it.
    void Init() override;
    Component* Clone() const override;

    void OnEnterEnemyBossMovementPhase(const NamedEvent* event);
    // Takes the back node of the boss's row; the unit there goes without a death.
    void OnEnterPlay(const NamedEvent* event);

    int inPlayTurn = 5;
    int turnCount = 0;
    int row = 0;
    bool inPlay = false;
    Battlefield* battlefield = nullptr;

    // After the entry is decided: the boss takes its node, then the phase goes on.
    static constexpr float kEnterDelay = 0.5f;
    static constexpr float kEnterHold = 0.8f;
    static constexpr float kPlayedDelay = 0.035f;

private:
    // A row other than the current one; with fewer than two rows the boss keeps its row.
    int DrawNewRow() const;
    // The carrier to the height of the enemy front node of `row`; nothing without a
    // carrier or while the grid has no such node.
    void MoveCarrierToRow();
};

} // namespace Halvern
