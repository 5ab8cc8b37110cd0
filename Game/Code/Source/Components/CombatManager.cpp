/*
 * Steps through a queue of unit ids, one attacker at a time. OnCombatStarted fills the queue and
 * calls NextAttacker, which gives a unit its target and timers; the unit's "UnitFinishedAttacking"
 * report, or the watchdog in Update, calls NextAttacker again. An empty queue leads to
 * FinishCombat, which asks for the next phase. The running flag ties these together: reports and
 * the watchdog are ignored while it is false.
 */
#include "CombatManager.h"

#include "AudioSystem.h"
#include "Battlefield.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "SpaceLookup.h"
#include "UnitBehavior.h"

#include <algorithm>

namespace Halvern
{

CombatManager::CombatManager() : Component("CombatManager") {}

CombatManager::CombatManager(const CombatManager& other) : Component(other) {}

CombatManager::~CombatManager() = default;

Component* CombatManager::Clone() const
{
    return new CombatManager(*this);
}

void CombatManager::Init()
{
    battlefield = GetOwner()->RequireComponent<Battlefield>();
    combatCount = 0;
    Space* space = SpaceOf(this);
    EventSystem::Connect(space, this, "CombatStarted", &CombatManager::OnCombatStarted);
    EventSystem::Connect(space, this, "CombatEnded", &CombatManager::OnCombatEnded);
    EventSystem::Connect(space, this, "StartSimulation", &CombatManager::OnStartSimulation);
    EventSystem::Connect(space, this, "EndSimulation", &CombatManager::OnEndSimulation);
    EventSystem::Connect(space, this, "UnitFinishedAttacking", &CombatManager::OnUnitFinishedAttacking);
}

void CombatManager::Update(float dt)
{
    // The watchdog stands still during the combat preview, so time spent there does not count
    // against the attacker.
    if (!running || simulating)
        return;
    watchdog -= dt;
    if (watchdog <= 0.0f)
        NextAttacker();
}

void CombatManager::FinishCombat()
{
    // Cleared before the sends, so a late report set off by them cannot finish the same combat
    // again.
    running = false;
    EventSystem::Send(SpaceOf(this), new NamedEvent("AdvancePhase"));
    // Raised before the name is built, so the first combat after Init sends "FinishedCombat1".
    ++combatCount;
    EventSystem::Send(SpaceOf(this), new NamedEvent("FinishedCombat" + std::to_string(combatCount)));
}

void CombatManager::NextAttacker()
{
    UnitBehavior* attacker = nullptr;
    // The queue holds ids and not pointers, so a unit destroyed before its turn is simply not
    // found. Such entries are dropped until a usable attacker turns up or the queue is empty.
    while (attacker == nullptr)
    {
        if (attackOrder.empty())
        {
            FinishCombat();
            return;
        }
        // Health is not tested: a unit whose death is still pending strikes.
        attacker = dynamic_cast<UnitBehavior*>(HalvernObject::FindById(attackOrder.front()));
        if (attacker == nullptr || attacker->GetOwner() == nullptr || attacker->GetOwner()->IsDestroyed())
        {
            attacker = nullptr;
            attackOrder.pop_front();
        }
    }
    UnitBehavior* target = battlefield ? battlefield->FindTarget(*attacker) : nullptr;
    // Has to happen before the send below, which leads back into NextAttacker and would otherwise
    // find the same attacker in front.
    attackOrder.pop_front();
    const int attacks = attacker->attacksPerTurn + attacker->tempKeywords.tempStriker;
    // One attack plus a tempStriker of 1 allows 2 * 8.5 = 17 seconds. The clamp gives a unit with
    // 0 attacks 8.5 seconds and one with 5 attacks 25.5.
    watchdog = static_cast<float>(std::clamp(attacks, 1, 3)) * kWatchdogPerAttack;
    if (target == nullptr)
    {
        // Nobody to strike: the next attacker starts at once, inside this send.
        attacker->target = nullptr;
        attacker->targetId.clear();
        EventSystem::Send(SpaceOf(attacker), new NamedEvent("UnitFinishedAttacking"));
        return;
    }
    attacker->target = target;
    attacker->targetId = target->GetId();
    attacker->attackTimer = attacker->attackTime;
    attacker->attacksRemaining = attacker->attacksPerTurn;
    attacker->attackCueSent = false;
    attacker->hitEffectPlayed = false;
}

void CombatManager::SetMusic(float value) const
{
    if (!simulating)
        AudioSystem::GetInstance()->SetEventParameter(kMusicEvent, kMusicParameter, value);
}

void CombatManager::OnCombatStarted(const NamedEvent* event)
{
    (void)event;
    // Set before NextAttacker, because an attacker without a target reports back during that call
    // and the report would be ignored.
    running = true;
    watchdog = kStartWatchdog;
    attackOrder.clear();
    if (battlefield != nullptr)
        for (std::string& id : battlefield->GetAttackOrder())
            attackOrder.push_back(std::move(id));
    NextAttacker();
    SetMusic(1.0f);
}

void CombatManager::OnCombatEnded(const NamedEvent* event)
{
    (void)event;
    running = false;
    // Attackers still queued lose their turn when the combat is ended from outside.
    attackOrder.clear();
    SetMusic(0.0f);
}

void CombatManager::OnStartSimulation(const NamedEvent* event)
{
    (void)event;
    simulating = true;
}

void CombatManager::OnEndSimulation(const NamedEvent* event)
{
    (void)event;
    simulating = false;
}

void CombatManager::OnUnitFinishedAttacking(const NamedEvent* event)
{
    (void)event;
    // A report that comes after the watchdog has moved on past the end of the order
    // would end the combat a second time.
    if (running)
        NextAttacker();
}

} // namespace Halvern
