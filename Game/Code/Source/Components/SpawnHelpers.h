#pragma once

#include "Archetypes.h"
#include "Battlefield.h"
#include "CardGfx.h"
#include "CardInfo.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Logger.h"
#include "Transform.h"
#include "UnitNode.h"

#include <exception>
#include <string>

namespace Halvern
{

// A new object copied from the archetype; null, with the reason logged, for an empty
// or unknown name, so a bad name in level data skips one spawn instead of ending the game.
inline GameObject* CopyArchetype(const std::string& name, const std::string& who)
{
    if (name.empty())
    {
        HV_LOG(Logger::ERROR, who, ": no archetype name to spawn.");
        return nullptr;
    }
    try
    {
        return new GameObject(*Archetypes::GetArchetype(name));
    }
    catch (const std::exception& error)
    {
        HV_LOG(Logger::ERROR, who, ": cannot spawn \"", name, "\": ", error.what());
        return nullptr;
    }
}

// The front-most enemy node of the row that is neither desolated nor has any child;
// null when every node is taken.
inline GameObject* FirstFreeEnemyNode(const Battlefield& battlefield, int row)
{
    for (int column = 0; column < battlefield.columns; ++column)
    {
        GameObject* node = battlefield.GetNodeObject(row, column, false);
        if (node == nullptr)
            continue;
        const UnitNode* unitNode = node->GetComponent<UnitNode>();
        if ((unitNode != nullptr && unitNode->desolated) || !node->GetChildren().empty())
            continue;
        return node;
    }
    return nullptr;
}

// A copy of the archetype standing on the node, at the node's place; null when the
// name gives no object.
inline GameObject* SpawnOnNode(GameObject* node, const std::string& name, const std::string& who)
{
    GameObject* unit = CopyArchetype(name, who);
    if (unit == nullptr)
        return nullptr;
    node->AddChild(unit);
    const Transform* nodeTransform = node->GetComponent<Transform>();
    if (Transform* transform = unit->GetComponent<Transform>(); transform != nullptr && nodeTransform != nullptr)
        transform->SetTranslation(nodeTransform->translation);
    return unit;
}

// A spawned unit hears "CardPlayed" this long after it arrives, as a played card does.
constexpr float kSpawnedPlayedDelay = 0.035f;

// A unit spawned onto the node as if played there: placed and unmovable, just in front
// of the node, showing its miniature, and told "CardPlayed" a moment later. Null when
// the name gives no object.
inline GameObject* SpawnPlacedUnit(GameObject* node, const std::string& name, const std::string& who)
{
    GameObject* unit = SpawnOnNode(node, name, who);
    if (unit == nullptr)
        return nullptr;
    if (Transform* transform = unit->GetComponent<Transform>())
        transform->SetLocalZPos(-0.1f);
    if (CardInfo* info = unit->GetComponent<CardInfo>())
    {
        info->movable = false;
        info->cardType = CardInfo::PLACED_UNIT;
    }
    CardGfx::ShowMiniature(unit, "Mini");
    EventSystem::SendDelayed(unit, new NamedEvent("CardPlayed"), kSpawnedPlayedDelay);
    return unit;
}

} // namespace Halvern
