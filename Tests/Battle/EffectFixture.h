#pragma once

#include "BattleFixture.h"

#include "Archetypes.h"
#include "Battlefield.h"
#include "CardManager.h"
#include "EffectDataContainer.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

#include <string>
#include <vector>

namespace Halvern::Testing
{

// A running battle with the battlefield and a real card manager, in the player's
// actions of the first turn, with helpers to stand effect units on the grid.
class EffectTest : public BattleTest
{
protected:
    std::string BattleState() const override { return "Effects"; }

    void SetUp() override
    {
        BattleTest::SetUp();
        StartBattle();
        ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));
        field = Find<Battlefield>("Battlefield");
        cards = Find<CardManager>("CardManager");
        ASSERT_NE(field, nullptr);
        ASSERT_NE(cards, nullptr);
    }

    GameObject* Node(int row, int column, bool player = true) const
    {
        return field->GetNodeObject(row, column, player);
    }
    // A unit of the archetype on that node, started, its effect list gathered again
    // once every component has started.
    UnitBehavior* Place(const std::string& archetype, int row, int column, bool player = true)
    {
        GameObject* unit = PlaceUnit(archetype, Node(row, column, player));
        Step();
        EventSystem::Send(unit, new NamedEvent("UpdateEffects"));
        return unit->GetComponent<UnitBehavior>();
    }
    // Where a unit stands, in words: "P0,1" or "E2,0"; "off" without a node.
    static std::string Where(const UnitBehavior* unit)
    {
        const UnitNode* node = unit ? unit->GetNode() : nullptr;
        if (node == nullptr)
            return "off";
        return std::string(node->playerAligned ? "P" : "E") + std::to_string(node->row) + "," +
               std::to_string(node->column);
    }
    // The names of a card's effect list as its container holds them.
    static std::vector<std::string> EffectNames(const GameObject* card)
    {
        std::vector<std::string> names;
        if (const EffectDataContainer* container = card->GetComponent<EffectDataContainer>())
            for (const EffectData& record : container->records)
                names.push_back(record.effectName);
        return names;
    }

    Battlefield* field = nullptr;
    CardManager* cards = nullptr;
};

} // namespace Halvern::Testing
