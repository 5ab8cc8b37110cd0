#pragma once

#include "Component.h"

#include <string>
#include <vector>

namespace Halvern
{

class Battlefield;
class BossMovement;
class CardSelectionEvent;
class GameObject;
class NamedEvent;

// While the boss waits beside the grid it plays, every action phase, a lane card on
// the enemy units of its row and then a boss card on a player unit. Each list is gone
// through in a shuffled order before any card repeats; a played card shows at the
// boss for "actionTime" and is removed.
class BossActionAI : public Component
{
public:
    BossActionAI();
    // The lists and "actionTime"; pools and links start empty.
    BossActionAI(const BossActionAI& other);
    ~BossActionAI() override;

    // Needs the BossMovement beside it and the space's Battlefield.
    void Init() override;
    Component* Clone() const override;

    void OnEnterEnemyBossActionPhase(const NamedEvent* event);
    void OnUseLaneAction(const NamedEvent* event);
    void OnUseBossAction(const NamedEvent* event);
    void OnStartLoading(const NamedEvent* event);
    // A non-targeting card with a NonTargetedAction, once it has started.
    void OnExecuteCard(const CardSelectionEvent* event);

    std::vector<std::string> laneActions;
    std::vector<std::string> bossActions;
    float actionTime = 3.0f;

    std::vector<std::string> lanePool;
    std::vector<std::string> bossPool;
    BossMovement* bossMovement = nullptr;
    Battlefield* battlefield = nullptr;

    // The lane card comes this long into the phase; each card's play follows its
    // appearance by kPlayDelay.
    static constexpr float kFirstPlayDelay = 0.5f;
    static constexpr float kPlayDelay = 0.1f;

private:
    void RegisterFields();
    // Draws from the pool (refilled from the list when empty), shows and plays the card.
    void PlayFrom(std::vector<std::string>& pool, const std::vector<std::string>& list, bool lane);
    // Where the lane card or the boss card aims; null when nobody fits.
    GameObject* LaneTarget() const;
    GameObject* BossTarget() const;
};

} // namespace Halvern
