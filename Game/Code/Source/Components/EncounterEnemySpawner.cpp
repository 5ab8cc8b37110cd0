/*
 * Fills the enemy side during summon phases and ends the encounter once enough enemies have died.
 * On each summon phase it picks an enemy per row from a pool chosen by a randomly shifted weight,
 * then raises the base weight for the next one. Spawns and deaths are counted separately against
 * totalUnitsToSpawn: the first count stops spawning, the second starts the win. The win holds the
 * phases, waits, and comes back as "PlayerWon" to start the scene change.
 */
#include "EncounterEnemySpawner.h"

#include "Battlefield.h"
#include "CardGfx.h"
#include "CardInfo.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Logger.h"
#include "PhaseManager.h"
#include "Random.h"
#include "SpaceLookup.h"
#include "SpaceManager.h"
#include "SpawnHelpers.h"
#include "Transform.h"
#include "Transitioner.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace Halvern
{

EncounterEnemySpawner::EncounterEnemySpawner() : Component("EncounterEnemySpawner")
{
    RegisterFields();
}

EncounterEnemySpawner::EncounterEnemySpawner(const EncounterEnemySpawner& other)
    : Component(other), startWeight(other.startWeight), weightPerTurn(other.weightPerTurn), maxWeight(other.maxWeight),
      weightOffsetMinMax(other.weightOffsetMinMax), easyMaxWeight(other.easyMaxWeight),
      mediumMaxWeight(other.mediumMaxWeight), easySpawnPool(other.easySpawnPool),
      mediumSpawnPool(other.mediumSpawnPool), hardSpawnPool(other.hardSpawnPool),
      totalUnitsToSpawn(other.totalUnitsToSpawn), winSceneNames(other.winSceneNames)
{
    RegisterFields();
}

EncounterEnemySpawner::~EncounterEnemySpawner() = default;

void EncounterEnemySpawner::RegisterFields()
{
    AddField("startWeight", &startWeight);
    AddField("weightPerTurn", &weightPerTurn);
    AddField("maxWeight", &maxWeight);
    // Registered as two floats in a row, the lower bound in x and the upper in y.
    AddField("weightOffsetMinMax", glm::value_ptr(weightOffsetMinMax), 2);
    AddField("easyMaxWeight", &easyMaxWeight);
    AddField("mediumMaxWeight", &mediumMaxWeight);
    AddField("easySpawnPool", &easySpawnPool);
    AddField("mediumSpawnPool", &mediumSpawnPool);
    AddField("hardSpawnPool", &hardSpawnPool);
    AddField("totalUnitsToSpawn", &totalUnitsToSpawn);
    AddField("winSceneNames", &winSceneNames);
}

Component* EncounterEnemySpawner::Clone() const
{
    return new EncounterEnemySpawner(*this);
}

void EncounterEnemySpawner::Init()
{
    battlefield = GetOwner()->RequireComponent<Battlefield>();
    Space* space = SpaceOf(this);
    EventSystem::Connect(space, this, "EnterEnemySummonPhase", &EncounterEnemySpawner::OnEnterEnemySummonPhase);
    EventSystem::Connect(space, this, "EnemyUnitDied", &EncounterEnemySpawner::OnEnemyUnitDied);
    EventSystem::Connect(GetOwner(), this, "PlayerWon", &EncounterEnemySpawner::OnPlayerWon);
    EventSystem::Connect(SpaceManager::GetInstance(), this, "StartLoading", &EncounterEnemySpawner::OnStartLoading);
}

std::string EncounterEnemySpawner::ChooseEnemy()
{
    Random random("Random Seed");
    // The offset in single precision from one raw word, as the weights were tuned with.
    const std::uint32_t word = random.Next();
    // Maps the word to 0 through 1. A word of 2147483649 gives 0.5, which with bounds of -2 and 4
    // makes an offset of 1. A word of 0 wraps around in the unsigned subtraction and gives 1.
    const float unit = static_cast<float>(word - 1u) * 2.3283064365386963e-10f;
    const float offset = unit * (weightOffsetMinMax.y - weightOffsetMinMax.x) + weightOffsetMinMax.x;
    // The cast cuts toward zero, so an offset of 1.9 adds 1 and one of -1.9 takes away 1.
    const int weight = static_cast<int>(offset) + startWeight;

    const std::vector<std::string>* pool = &mediumSpawnPool;
    // With limits of 3 and 6, a weight of 2 takes the easy pool, 5 the medium and 7 the hard. If
    // the easy pool is empty, a weight of 2 fails both tests and stays with the medium pool.
    if (weight <= easyMaxWeight && !easySpawnPool.empty())
        pool = &easySpawnPool;
    else if (weight > mediumMaxWeight)
        pool = &hardSpawnPool;
    // Returning here also keeps size() - 1 from wrapping around on an empty pool.
    if (pool->empty())
        return "";
    return (*pool)[random.Range(0, pool->size() - 1)];
}

void EncounterEnemySpawner::SpawnEnemy(int row, const std::string& name)
{
    GameObject* node = FirstFreeEnemyNode(*battlefield, row);
    // A row without a free node gets no enemy this phase.
    if (node == nullptr)
        return;
    if (SpawnPlacedUnit(node, name, "EncounterEnemySpawner") == nullptr)
        return;
    // Counted only after a unit was really placed, so a failed attempt does not use up the
    // encounter's total.
    ++unitsSpawned;
}

void EncounterEnemySpawner::OnEnterEnemySummonPhase(const NamedEvent*)
{
    for (int row = 0; row < battlefield->rows; ++row)
        if (unitsSpawned < totalUnitsToSpawn)
            SpawnEnemy(row, ChooseEnemy());
    // The registered field itself grows, so a start of 2 with 3 per turn and a maximum of 6 runs
    // 2, 5, 6. A copy made later begins at the raised value.
    startWeight = std::min(startWeight + weightPerTurn, maxWeight);
}

void EncounterEnemySpawner::OnEnemyUnitDied(const NamedEvent*)
{
    ++enemiesKilled;
    // Without a win scene, deaths are still counted but the encounter does not end here.
    if (enemiesKilled < totalUnitsToSpawn || winSceneNames.empty())
        return;
    // Holding the phases keeps the battle from moving on during the delay. A missing manager is
    // logged, and the win goes ahead regardless.
    if (PhaseManager* phases = FindInSpace<PhaseManager>(this, "PhaseManager"))
        phases->waiting = true;
    else
        HV_LOG(Logger::ERROR, "EncounterEnemySpawner: no PhaseManager to hold at the win.");
    EventSystem::SendDelayed(GetOwner(), new NamedEvent("PlayerWon"), kWinDelay);
}

void EncounterEnemySpawner::OnPlayerWon(const NamedEvent*)
{
    // The event may arrive with no names set, and the index range below needs at least one.
    if (winSceneNames.empty())
        return;
    Random random("Random Seed");
    Transitioner::StartTransition(winSceneNames[random.Range(0, winSceneNames.size() - 1)], nullptr,
                                  Transitioner::ChangeGameState, kWinFadeSeconds);
}

void EncounterEnemySpawner::OnStartLoading(const NamedEvent*)
{
    SpaceManager* manager = SpaceManager::GetInstance();
    // All three pools are requested up front, because the weight can move from one to another
    // during the battle.
    EventSystem::Send(manager, new LoadArchetypesEvent(easySpawnPool));
    EventSystem::Send(manager, new LoadArchetypesEvent(mediumSpawnPool));
    EventSystem::Send(manager, new LoadArchetypesEvent(hardSpawnPool));
}

} // namespace Halvern
