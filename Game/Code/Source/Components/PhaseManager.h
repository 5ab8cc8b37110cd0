#pragma once

#include "Component.h"

#include <array>
#include <string>

namespace Halvern
{

class NamedEvent;

// Runs the battle's turn as a cycle of ten phases and announces every change to
// its space: the exit event of the old phase, then the enter event of the new one.
// Holds no rules itself; the battle's components listen for the phase events.
// Also starts the battle: its space stays paused behind the loading screen until
// "FinishedLoading".
class PhaseManager : public Component
{
public:
    enum Phase
    {
        GameStart = 0,
        EnemySummon = 1,
        EnemyBossMovement = 2,
        EnemyBossAction = 3,
        ActionBegin = 4,
        ActionPlayerActions = 5,
        ActionEnd = 6,
        CombatDamage = 7,
        ResolutionUpkeep = 8,
        ResolutionMovement = 9,
    };
    static constexpr int kPhaseCount = 10;
    // Every timed phase lasts at least this long.
    static constexpr float kPhaseSeconds = 1.0f;

    using Operation = void (PhaseManager::*)();
    using UpdateOperation = void (PhaseManager::*)(float dt);

    PhaseManager();
    // Every member, the tables included.
    PhaseManager(const PhaseManager& other);
    ~PhaseManager() override;

    // Connects the handlers, pauses the space and queues the loading space.
    void Init() override;
    // A requested change first (exit, next index, enter, timer reset), then the
    // current phase's update, then the timer runs down.
    void Update(float dt) override;
    Component* Clone() const override;

    // Unless waiting, the phase changes at the start of the next Update.
    void RequestAdvance();
    // The update of a timed phase: asks for the change once the timer is below 0.
    void UpdateTimedPhase(float dt);
    void UpdateGameStartPhase(float dt);

    void EnterGameStartPhase();
    void ExitGameStartPhase();
    void EnterEnemySummonPhase();
    void ExitEnemySummonPhase();
    void EnterEnemyBossMovementPhase();
    void ExitEnemyBossMovementPhase();
    void EnterEnemyBossActionPhase();
    void ExitEnemyBossActionPhase();
    // "EnterActionBeginPhase", then "TurnStart".
    void EnterActionBeginPhase();
    void ExitActionBeginPhase();
    void EnterActionPlayerActionsPhase();
    void ExitActionPlayerActionsPhase();
    void EnterActionEndPhase();
    void ExitActionEndPhase();
    // "EnterCombatDamagePhase", then "CombatStarted".
    void EnterCombatDamagePhase();
    // "ExitCombatDamagePhase", then "CombatEnded".
    void ExitCombatDamagePhase();
    void EnterResolutionUpkeepPhase();
    void ExitResolutionUpkeepPhase();
    void EnterResolutionMovementPhase();
    void ExitResolutionMovementPhase();

    void OnAdvancePhase(const NamedEvent* event);
    // Ends ActionPlayerActions; ignored in every other phase and while waiting.
    void OnEndPlayerTurn(const NamedEvent* event);
    void OnStartWaiting(const NamedEvent* event);
    void OnStopWaiting(const NamedEvent* event);
    // Jump to ActionPlayerActions / GameStart without any event or timer change.
    void OnForceActionTime(const NamedEvent* event);
    void OnForceStartTime(const NamedEvent* event);
    // Unpauses the space and announces GameStart; the phase and timer stay.
    void OnFinishedLoading(const NamedEvent* event);

    bool advanceRequested = false;
    // Holds the cycle: requests to advance are dropped, not kept, while it is set.
    bool waiting = false;
    int currentPhase = GameStart;
    float phaseTimer = kPhaseSeconds;
    // Indexed by phase; a null update operation does nothing.
    std::array<Operation, kPhaseCount> enterFunctions{};
    std::array<UpdateOperation, kPhaseCount> updateFunctions{};
    std::array<Operation, kPhaseCount> exitFunctions{};

private:
    void SendToSpace(const char* eventName);
};

// The phases' names in index order, for display.
extern const std::array<std::string, PhaseManager::kPhaseCount> PhaseNames;
// "Phase: ", shown before a phase's name.
extern const std::string PhaseTextPrefix;

} // namespace Halvern
