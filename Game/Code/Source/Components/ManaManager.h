#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class ManaChangedEvent;
class NamedEvent;
class PhaseManager;

// The player's mana: refilled at the start of every turn, emptied when combat
// begins, changed by "ManaChanged" during the player's turn and banked for the
// next refill at any other time. Shows the amount on its own object as a number
// and as a sprite frame. The card manager reads and lowers `mana` directly.
class ManaManager : public Component
{
public:
    ManaManager();
    // The mana and "manaPerTurn_"; the bank starts empty and the link null.
    ManaManager(const ManaManager& other);
    ~ManaManager() override;

    // Finds the space's PhaseManager and connects the handlers on the space.
    void Init() override;
    // Shows the current amount: the number in the object's Text, or else its
    // SpriteText, and the sprite frame of the amount, at most four.
    void Update(float dt) override;
    Component* Clone() const override;

    void OnManaChanged(const ManaChangedEvent* event);
    // Unspent mana is lost.
    void OnEnterCombatDamagePhase(const NamedEvent* event);
    // The turn's mana plus what was banked, never under 0; the bank is emptied.
    void OnEnterActionBeginPhase(const NamedEvent* event);

    // True during ActionBegin and ActionPlayerActions, when changes apply at once.
    bool InPlayerTurn() const;

    int manaPerTurn = 4;
    // Never under 0.
    int mana = 0;
    // Changes received outside the player's turn; no lower bound while banked.
    int bankedMana = 0;
    PhaseManager* phaseManager = nullptr;

    // The sprite shows frames 0 to this, one per point of mana.
    static constexpr int kLastSpriteFrame = 4;
};

} // namespace Halvern
