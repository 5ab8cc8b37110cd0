// The combat preview on a full board: 3 rows of 5 columns a side, every unit with
// keywords (Lightspeed, Ranged, Piercing, Super Piercing, Strikers, shields,
// Unbreakable, gravity, shock), the ship and the boss in play. The preview reruns on
// every card play and swap; the goal is at most 1 ms a preview. BM_AttackOrder, the
// order alone, is the floor under it. Headless; run from the repository root:
//
//   build/bin/BenchPreview

#include "Battlefield.h"
#include "CombatManager.h"
#include "ComponentFactory.h"
#include "GameObject.h"
#include "Logger.h"
#include "RegisterGameComponents.h"
#include "Space.h"
#include "SpaceManager.h"
#include "Transform.h"
#include "UnitBehavior.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace Halvern;

namespace
{

UnitBehavior* AddUnit(Space* space, const std::string& name, bool destroyOnDeath)
{
    auto* object = new GameObject(name);
    object->AddComponent(new Transform({0.0f, 0.0f}, {0.6f, 0.8f}, 0.0f, 0.4f));
    auto* unit = new UnitBehavior();
    unit->destroyOnDeath = destroyOnDeath;
    object->AddComponent(unit);
    space->AddObject(object);
    return unit;
}

// The battle space of the benchmark, made once.
struct Board
{
    Board()
    {
        Logger::GetInstance()->consoleLevel = Logger::WARNING;
        RegisterGameComponents();
        ComponentFactory::GetInstance()->Load();
        space = manager->CreateSpace(SpaceRequest{"MainSpace", "", nullptr, SpacePlacement::Front});
        manager->Update(0.0f);
        AddUnit(space, "PlayerShip", false)->health = 500;
        AddUnit(space, "EnemyBoss", false)->health = 500;
        manager->Update(0.0f);

        auto* object = new GameObject("Battlefield");
        field = new Battlefield();
        field->rows = 3;
        field->columns = 5;
        object->AddComponent(field);
        object->AddComponent(new CombatManager());
        space->AddObject(object);
        manager->Update(0.0f);

        int n = 0;
        for (const bool player : {true, false})
            for (int r = 0; r < field->rows; ++r)
                for (int c = 0; c < field->columns; ++c, ++n)
                {
                    UnitBehavior* unit = AddUnit(space, "Unit" + std::to_string(n), true);
                    unit->attack = 3 + n % 7;
                    // Frail units: piercing clears rows and reaches the ship. The boss stands by;
                    // with every node full no player reaches it.
                    unit->health = c == 0 ? 2 + n % 4 : 1 + n % 3;
                    unit->shield = n % 3;
                    unit->attacksPerTurn = 1 + n % 3;
                    unit->keywords.lightspeed = n % 2 == 0;
                    unit->keywords.ranged = true;
                    unit->keywords.piercing = n % 3 == 0;
                    unit->keywords.superPiercing = n % 4 == 1;
                    unit->keywords.unbreakable = n % 5 == 0 ? 1 : 0;
                    unit->keywords.gravity = n % 4 == 2 ? 1 : 0;
                    unit->keywords.shock = n % 7 == 3 ? 1 : 0;
                    unit->keywords.conservation = n % 2 == 1;
                    unit->keywords.rebirth = n % 5 == 2;
                    field->GetNodeObject(r, c, player)->AddChild(unit->GetOwner());
                }
        manager->Update(0.0f);
    }
    ~Board() { manager->Shutdown(); }

    SpaceManager* manager = SpaceManager::GetInstance();
    Space* space = nullptr;
    Battlefield* field = nullptr;
};

Board& TheBoard()
{
    static Board board;
    return board;
}

void BM_Preview(benchmark::State& state)
{
    Board& board = TheBoard();
    for (auto _ : state)
    {
        board.field->RunSimulation();
        benchmark::DoNotOptimize(board.field->playerShipPredicted);
    }
    state.counters["goal_ms"] = 1.0;
    state.counters["attackers"] = static_cast<double>(board.field->GetAttackOrder().size());
    state.counters["ship_predicted"] = board.field->playerShipPredicted;
    state.counters["boss_predicted"] = board.field->enemyBossPredicted;
}
BENCHMARK(BM_Preview)->Unit(benchmark::kMicrosecond);

void BM_AttackOrder(benchmark::State& state)
{
    Board& board = TheBoard();
    for (auto _ : state)
        benchmark::DoNotOptimize(board.field->GetAttackOrder());
}
BENCHMARK(BM_AttackOrder)->Unit(benchmark::kMicrosecond);

} // namespace
