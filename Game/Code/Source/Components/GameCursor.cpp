#include "GameCursor.h"

#include "GameObject.h"

namespace Halvern
{

GameCursor::GameCursor() : Component("GameCursor") {}

GameCursor::GameCursor(const GameCursor& other) : Component(other), hoveredNode(other.hoveredNode) {}

GameCursor::~GameCursor() = default;

Component* GameCursor::Clone() const
{
    return new GameCursor(*this);
}

GameObject* GameCursor::GetHeldCard() const
{
    const GameObject* owner = GetOwner();
    if (owner == nullptr || owner->GetChildren().empty())
        return nullptr;
    return owner->GetChildren().front();
}

} // namespace Halvern
