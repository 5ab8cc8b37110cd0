#pragma once

#include "Component.h"

namespace Halvern
{

class GameObject;
class MouseButtonEvent;
class UnitNode;

// The object that follows the pointer in a battle and carries the card being dragged
// as its child. Nodes tell it which node is under the pointer.
class GameCursor : public Component
{
public:
    GameCursor();
    // Keeps the hovered node.
    GameCursor(const GameCursor& other);
    ~GameCursor() override;

    // A right press on the cursor and a left release anywhere in the space.
    void Init() override;
    // The cursor object's top-left corner follows the pointer.
    void Update(float dt) override;
    Component* Clone() const override;

    // The held card: the first child of the cursor object; null when none.
    GameObject* GetHeldCard() const;

    // Takes a movable card during the player's actions, when nothing is held.
    void PickUpCard(GameObject* card);
    // The held card goes back to where it was picked up.
    void ReturnHeldCard();
    // Plays the held card on the hovered node, moves a placed unit, or puts it back.
    void DropHeldCard();
    // A placed player unit's node changes places with the hovered one.
    void SwapUnits();

    void OnMouseButtonPressed(const MouseButtonEvent* event);
    void OnMouseButtonReleased(const MouseButtonEvent* event);

    // Written by the nodes as the mouse enters and leaves them.
    UnitNode* hoveredNode = nullptr;

private:
    // The held card to its home (or to no parent) at local (0, 0).
    GameObject* PutBack();
    void SendToSpace(const char* name);
};

} // namespace Halvern
