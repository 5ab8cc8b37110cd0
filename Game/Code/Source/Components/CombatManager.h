#pragma once

#include "Component.h"

#include <deque>
#include <string>

namespace Halvern
{

class Battlefield;
class NamedEvent;

// Runs the combat phase: takes the battlefield's attack order, arms one attacker at a
// time with its target, waits for it to report (or for the watchdog), and ends the
// phase when the order is used up. Sits beside the Battlefield.
class CombatManager : public Component
{
public:
    CombatManager();
    // A copy starts like a new one.
    CombatManager(const CombatManager& other);
    ~CombatManager() override;

    // Requires the Battlefield on the same object; connects the handlers.
    void Init() override;
    // The watchdog: an attacker that has not reported in time is overtaken.
    void Update(float dt) override;
    Component* Clone() const override;

    // Arms the next attacker of the order, or ends the combat when none is left.
    void NextAttacker();

    void OnCombatStarted(const NamedEvent* event);
    void OnCombatEnded(const NamedEvent* event);
    void OnStartSimulation(const NamedEvent* event);
    void OnEndSimulation(const NamedEvent* event);
    void OnUnitFinishedAttacking(const NamedEvent* event);

    static constexpr const char* kMusicEvent = "event:/MUSIC/ForestMap/AdaptiveForestMusic";
    static constexpr const char* kMusicParameter = "parameter:/TurnTransition";
    // The first attacker is started long before this runs out.
    static constexpr float kStartWatchdog = 10.0f;
    // Each attack an attacker has is allowed this long.
    static constexpr float kWatchdogPerAttack = 8.5f;

    std::deque<std::string> attackOrder;
    Battlefield* battlefield = nullptr;
    int combatCount = 0;
    bool simulating = false;
    float watchdog = 0.0f;
    bool running = false;

private:
    void FinishCombat();
    void SetMusic(float value) const;
};

} // namespace Halvern
