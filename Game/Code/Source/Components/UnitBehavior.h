#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class Battlefield;
class NamedEvent;
class UnitNode;

// The fighting side of a unit card, of the player's ship and of the enemy boss:
// attack, health, shield, keywords and per-turn bonuses; every health change,
// death with its consequences, the keyword records of the effect list, and the
// save and restore around the combat preview.
class UnitBehavior : public Component
{
public:
    // The keywords; the counters never go below 0.
    struct Keywords
    {
        // Lightspeed's animation plays or stops with it, preview or not.
        void SetLightspeed(bool on);
        void AddUnbreakable(int delta);
        void AddGravity(int delta);
        void AddShock(int delta);

        bool lightspeed = false;
        bool piercing = false;
        bool superPiercing = false;
        bool conservation = false;
        bool ranged = false;
        bool rebirth = false;
        int unbreakable = 0;
        int gravity = 0;
        int shock = 0;
        UnitBehavior* unit = nullptr;
    };

    // Bonuses of this turn only, cleared when the next turn's actions begin.
    struct TempKeywords
    {
        // Lends Lightspeed for the turn to a unit that lacks it; never takes back a lent one.
        void SetTempLightspeed(bool on);

        int tempAttack = 0;
        int tempStriker = 0;
        bool tempLightspeed = false;
        bool tempPiercing = false;
        UnitBehavior* unit = nullptr;
    };

    // What the preview may change and puts back.
    struct Snapshot
    {
        int attack = 0;
        int currentHealth = 0;
        int health = 0;
        int shield = 0;
        int attacksPerTurn = 1;
        Keywords keywords;
        TempKeywords tempKeywords;
        bool died = false;
    };

    UnitBehavior();
    // Settings, health, shield, keywords, bonuses, snapshot and tally; no target, not
    // in combat, not simulating, and both blocks linked to the copy.
    UnitBehavior(const UnitBehavior& other);
    ~UnitBehavior() override;

    // Clamps the attacks per turn, fills health and timer, connects the handlers.
    void Init() override;
    // The timed attack, while a target is set: shock skips, the cue, the hit
    // animation, the blow and the events that follow it.
    void Update(float dt) override;
    Component* Clone() const override;

    // The preview's attack: every blow at once, with no cue, animation or defence.
    void AttackImmediately(UnitBehavior* newTarget);

    // The one entry for health changes: negative is damage, positive healing.
    // Returns the new health; below 0 it is the overkill.
    int ChangeHealth(int delta);
    // One blow on `target`; returns the target's new health.
    int DealDamage();
    // Death effect, desolation, the death events, rebirth and removal. Runs once for a
    // unit that is removed on death; never inside itself.
    void Die();

    // Sum and largest of the visual times of this unit's effects listening to the event.
    float GetEffectDelaySum(const std::string& eventName) const;
    float GetEffectDelayMax(const std::string& eventName) const;

    // The node the unit stands on: of its parent or a further ancestor; null for the
    // ship and an off-grid boss.
    UnitNode* GetNode() const;

    void OnStartSimulation(const NamedEvent* event);
    void OnEndSimulation(const NamedEvent* event);
    void OnEnterActionBeginPhase(const NamedEvent* event);
    void OnEnterCombatDamagePhase(const NamedEvent* event);
    void OnExitCombatDamagePhase(const NamedEvent* event);
    void OnAttackResolved(const NamedEvent* event);
    void OnReprogramUnit(const NamedEvent* event);
    void OnEnterResolutionUpkeepPhase(const NamedEvent* event);
    void OnQueryEffectsData(const NamedEvent* event);

    // Starts or stops an animation on the unit's object.
    void PlayAnimation(const std::string& animation);
    void StopAnimation(const std::string& animation);

    int attack = 10;
    int health = 20;
    int shield = 0;
    int attacksPerTurn = 1;
    Keywords keywords;
    bool destroyOnDeath = true;
    float attackTime = 1.0f;
    float attackSoundTime = 0.2f;
    float attackVFXTime = 0.2f;
    float postAttackTime = 0.2f;
    std::string hitVFXName = "simple hit effect";
    std::string deathVFXObject = "UnitDeathVFX";

    int currentHealth = 20;
    TempKeywords tempKeywords;

    // The timed attack's state.
    float attackTimer = 0.0f;
    int attacksRemaining = 0;
    UnitBehavior* target = nullptr;
    std::string targetId;
    bool attackCueSent = false;
    bool hitEffectPlayed = false;

    // Deaths wait for "AttackResolved" while set.
    bool inCombat = false;
    bool simulating = false;
    int previewTally = 0;
    Snapshot snapshot;

    // Set by the first death of a unit removed on death, so a death effect that hurts
    // the unit again cannot kill it a second time.
    bool died = false;

private:
    void RegisterFields();
    // Both blocks point back at this unit.
    void LinkBlocks();
    void SendEffectRecord(const std::string& effectName, const std::string& description, const std::string& iconPath);
    // The target has not been deleted since it was set.
    bool TargetExists() const;
    void Disarm();
    // Passes the overkill of a blow on along the row across; with `delay` the victims
    // that survive hear of it after the running delay, without it at once.
    void Pierce(int result, bool targetIsShip, float* delay);
    // Of the unit's parent chain, else the space's.
    const Battlefield* FindBattlefield() const;
    void PutBackIntoDeck();

    // Set while Die runs, so a death that leads to another blow on the same unit does
    // not run the death inside itself.
    bool dying = false;
};

} // namespace Halvern
