/*
 * Runs a battle's turn as a state machine driven by Update. Event handlers and the phases' own
 * update operations only set a flag; the next Update acts on it by calling the exit and enter
 * operations from tables indexed by phase, and those send the phase events to the space. The timer
 * ends the timed phases, while the player's actions and the combat damage wait for a request from
 * outside. Init has to run first: it connects the handlers, pauses the space and asks for the
 * loading space, whose end starts the battle.
 */
#include "PhaseManager.h"

#include "EventSystem.h"
#include "Logger.h"
#include "SpaceLookup.h"
#include "SpaceManager.h"

namespace Halvern
{

// The order must match the Phase enum, since both are used as the same index. PhaseText also
// builds event names from these strings: index 4 gives "EnterActionBeginPhase", so a name changed
// here must change in the matching enter operation too.
const std::array<std::string, PhaseManager::kPhaseCount> PhaseNames = {
    "GameStart",           "EnemySummon", "EnemyBossMovement", "EnemyBossAction",  "ActionBegin",
    "ActionPlayerActions", "ActionEnd",   "CombatDamage",      "ResolutionUpkeep", "ResolutionMovement"};

const std::string PhaseTextPrefix = "Phase: ";

PhaseManager::PhaseManager() : Component("PhaseManager")
{
    // One row per phase, in phase order.
    enterFunctions = {&PhaseManager::EnterGameStartPhase,         &PhaseManager::EnterEnemySummonPhase,
                      &PhaseManager::EnterEnemyBossMovementPhase, &PhaseManager::EnterEnemyBossActionPhase,
                      &PhaseManager::EnterActionBeginPhase,       &PhaseManager::EnterActionPlayerActionsPhase,
                      &PhaseManager::EnterActionEndPhase,         &PhaseManager::EnterCombatDamagePhase,
                      &PhaseManager::EnterResolutionUpkeepPhase,  &PhaseManager::EnterResolutionMovementPhase};
    // The two null entries are ActionPlayerActions (5) and CombatDamage (7): no timer ends them,
    // so they last until RequestAdvance or, for the player's phase, "EndPlayerTurn" sets the flag.
    updateFunctions = {&PhaseManager::UpdateGameStartPhase, &PhaseManager::UpdateTimedPhase,
                       &PhaseManager::UpdateTimedPhase,     &PhaseManager::UpdateTimedPhase,
                       &PhaseManager::UpdateTimedPhase,     nullptr,
                       &PhaseManager::UpdateTimedPhase,     nullptr,
                       &PhaseManager::UpdateTimedPhase,     &PhaseManager::UpdateTimedPhase};
    exitFunctions = {&PhaseManager::ExitGameStartPhase,         &PhaseManager::ExitEnemySummonPhase,
                     &PhaseManager::ExitEnemyBossMovementPhase, &PhaseManager::ExitEnemyBossActionPhase,
                     &PhaseManager::ExitActionBeginPhase,       &PhaseManager::ExitActionPlayerActionsPhase,
                     &PhaseManager::ExitActionEndPhase,         &PhaseManager::ExitCombatDamagePhase,
                     &PhaseManager::ExitResolutionUpkeepPhase,  &PhaseManager::ExitResolutionMovementPhase};
}

// The tables can be copied as they are because pointers to members are bound to no object; Update
// calls them on the copy itself.
PhaseManager::PhaseManager(const PhaseManager& other)
    : Component(other), advanceRequested(other.advanceRequested), waiting(other.waiting),
      currentPhase(other.currentPhase), phaseTimer(other.phaseTimer), enterFunctions(other.enterFunctions),
      updateFunctions(other.updateFunctions), exitFunctions(other.exitFunctions)
{}

PhaseManager::~PhaseManager() = default;

Component* PhaseManager::Clone() const
{
    return new PhaseManager(*this);
}

void PhaseManager::Init()
{
    Space* space = SpaceOf(this);
    GameObject* owner = GetOwner();
    // Both the space and the owner may send this. Several requests before one Update set the same
    // flag, so they advance by a single phase.
    EventSystem::Connect(space, this, "AdvancePhase", &PhaseManager::OnAdvancePhase);
    EventSystem::Connect(owner, this, "AdvancePhase", &PhaseManager::OnAdvancePhase);
    EventSystem::Connect(space, this, "EndPlayerTurn", &PhaseManager::OnEndPlayerTurn);
    EventSystem::Connect(owner, this, "EndPlayerTurn", &PhaseManager::OnEndPlayerTurn);
    EventSystem::Connect(space, this, "StartWaiting", &PhaseManager::OnStartWaiting);
    EventSystem::Connect(space, this, "StopWaiting", &PhaseManager::OnStopWaiting);
    EventSystem::Connect(space, this, "ForceActionTime", &PhaseManager::OnForceActionTime);
    EventSystem::Connect(space, this, "ForceStartTime", &PhaseManager::OnForceStartTime);
    EventSystem::Connect(SpaceManager::GetInstance(), this, "FinishedLoading", &PhaseManager::OnFinishedLoading);

    if (space == nullptr)
    {
        HV_LOG(Logger::ERROR, "The PhaseManager of \"", owner ? owner->GetName() : std::string(),
               "\" is in no space; the battle cannot start.");
        return;
    }
    // Nothing in the battle moves until the loading screen has preloaded its archetypes.
    space->timeSpace.paused = true;
    SpaceManager::GetInstance()->AddSpace("LoadingSpace", "LoadingScreen");
}

void PhaseManager::Update(float dt)
{
    if (advanceRequested)
    {
        // The exit operation runs while currentPhase still holds the old phase; the enter
        // operation below already sees the new one.
        if (Operation exit = exitFunctions[currentPhase])
            (this->*exit)();
        // From ResolutionMovement, 9 becomes 10, which equals kPhaseCount and is turned into 1.
        ++currentPhase;
        // GameStart runs once per battle: after ResolutionMovement comes EnemySummon.
        if (currentPhase == kPhaseCount)
            currentPhase = EnemySummon;
        // Cleared before the enter operation, so a request made by its listeners ends
        // the new phase on the next frame.
        advanceRequested = false;
        if (Operation enter = enterFunctions[currentPhase])
            (this->*enter)();
        phaseTimer = kPhaseSeconds;
    }
    // Runs in the frame of the change as well, with the timer just reset to its full value.
    if (UpdateOperation update = updateFunctions[currentPhase])
        (this->*update)(dt);
    // Counts down while waiting and in untimed phases too. Here only UpdateTimedPhase reads the
    // result, and each phase change resets it.
    phaseTimer -= dt;
}

void PhaseManager::RequestAdvance()
{
    if (!waiting)
        advanceRequested = true;
}

// The check comes before Update subtracts dt. With dt 0.25 the entry frame checks 1.0 and the
// fifth Update checks 0, which is not yet below 0; the sixth checks -0.25 and sets the flag, and
// the seventh changes the phase. If the second runs out while waiting, the request is made in the
// first Update after waiting ends.
void PhaseManager::UpdateTimedPhase(float)
{
    if (phaseTimer < 0.0f && !waiting)
        advanceRequested = true;
}

// GameStart has no minimum time: the first Update that is not waiting asks for the change, and the
// next one moves on to EnemySummon.
void PhaseManager::UpdateGameStartPhase(float)
{
    RequestAdvance();
}

// Looks the space up at each call and hands a newly allocated event to EventSystem::Send; nothing
// here deletes it.
void PhaseManager::SendToSpace(const char* eventName)
{
    EventSystem::Send(SpaceOf(this), new NamedEvent(eventName));
}

// Called directly by OnFinishedLoading, since the wrap in Update goes back to EnemySummon and
// skips this phase.
void PhaseManager::EnterGameStartPhase()
{
    SendToSpace("EnterGameStartPhase");
}
void PhaseManager::ExitGameStartPhase()
{
    SendToSpace("ExitGameStartPhase");
}
void PhaseManager::EnterEnemySummonPhase()
{
    SendToSpace("EnterEnemySummonPhase");
}
void PhaseManager::ExitEnemySummonPhase()
{
    SendToSpace("ExitEnemySummonPhase");
}
void PhaseManager::EnterEnemyBossMovementPhase()
{
    SendToSpace("EnterEnemyBossMovementPhase");
}
void PhaseManager::ExitEnemyBossMovementPhase()
{
    SendToSpace("ExitEnemyBossMovementPhase");
}
void PhaseManager::EnterEnemyBossActionPhase()
{
    SendToSpace("EnterEnemyBossActionPhase");
}
void PhaseManager::ExitEnemyBossActionPhase()
{
    SendToSpace("ExitEnemyBossActionPhase");
}
void PhaseManager::EnterActionBeginPhase()
{
    SendToSpace("EnterActionBeginPhase");
    SendToSpace("TurnStart");
}
void PhaseManager::ExitActionBeginPhase()
{
    SendToSpace("ExitActionBeginPhase");
}
void PhaseManager::EnterActionPlayerActionsPhase()
{
    SendToSpace("EnterActionPlayerActionsPhase");
}
void PhaseManager::ExitActionPlayerActionsPhase()
{
    SendToSpace("ExitActionPlayerActionsPhase");
}
void PhaseManager::EnterActionEndPhase()
{
    SendToSpace("EnterActionEndPhase");
}
void PhaseManager::ExitActionEndPhase()
{
    SendToSpace("ExitActionEndPhase");
}
void PhaseManager::EnterCombatDamagePhase()
{
    SendToSpace("EnterCombatDamagePhase");
    SendToSpace("CombatStarted");
}
void PhaseManager::ExitCombatDamagePhase()
{
    SendToSpace("ExitCombatDamagePhase");
    SendToSpace("CombatEnded");
}
void PhaseManager::EnterResolutionUpkeepPhase()
{
    SendToSpace("EnterResolutionUpkeepPhase");
}
void PhaseManager::ExitResolutionUpkeepPhase()
{
    SendToSpace("ExitResolutionUpkeepPhase");
}
void PhaseManager::EnterResolutionMovementPhase()
{
    SendToSpace("EnterResolutionMovementPhase");
}
void PhaseManager::ExitResolutionMovementPhase()
{
    SendToSpace("ExitResolutionMovementPhase");
}

void PhaseManager::OnAdvancePhase(const NamedEvent*)
{
    RequestAdvance();
}

// The phase test keeps a late or repeated "EndPlayerTurn" from cutting another phase short.
void PhaseManager::OnEndPlayerTurn(const NamedEvent*)
{
    if (currentPhase == ActionPlayerActions && !waiting)
        advanceRequested = true;
}

// A flag, not a counter: one "StopWaiting" ends the wait however many times it was started. It
// blocks new requests only; one already set is still carried out by the next Update.
void PhaseManager::OnStartWaiting(const NamedEvent*)
{
    waiting = true;
}

void PhaseManager::OnStopWaiting(const NamedEvent*)
{
    waiting = false;
}

// Because the timer is untouched and this phase has no update operation, the jump lasts until a
// request arrives. A request already pending stays set and leads on to ActionEnd.
void PhaseManager::OnForceActionTime(const NamedEvent*)
{
    currentPhase = ActionPlayerActions;
}

// Unless waiting, the following Update asks to leave GameStart again, so the cycle soon reaches
// EnemySummon.
void PhaseManager::OnForceStartTime(const NamedEvent*)
{
    currentPhase = GameStart;
}

// The space is unpaused before the event goes out, so listeners to the start of the battle find
// its time running.
void PhaseManager::OnFinishedLoading(const NamedEvent*)
{
    if (Space* space = SpaceOf(this))
        space->timeSpace.paused = false;
    EnterGameStartPhase();
}

} // namespace Halvern
