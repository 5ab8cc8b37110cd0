#pragma once

#include "Component.h"

namespace Halvern
{

class GameObject;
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

    Component* Clone() const override;

    // The held card: the first child of the cursor object; null when none.
    GameObject* GetHeldCard() const;

    // Written by the nodes as the mouse enters and leaves them.
    UnitNode* hoveredNode = nullptr;
};

} // namespace Halvern
