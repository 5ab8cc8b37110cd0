/*
 * Releases one more wave at each "EnterEnemySummonPhase" and places what each battlefield row
 * still lacks. spawnedFlags, one triple a row, is the shared record: SpawnEnemy sets a flag once a
 * unit really stands there, SpawnWave skips flagged waves, and OnCombatEnded reads the flags to
 * decide on the win. Init sizes it from the battlefield, so it must run before the handlers.
 */
#include "TutorialEncounterManager.h"

#include "Battlefield.h"
#include "CardInfo.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "SpaceLookup.h"
#include "SpawnHelpers.h"
#include "Transform.h"

#include <algorithm>

namespace Halvern
{

TutorialEncounterManager::TutorialEncounterManager() : Component("TutorialEncounterManager")
{
    RegisterFields();
}

TutorialEncounterManager::TutorialEncounterManager(const TutorialEncounterManager& other)
    : Component(other), enemyOne(other.enemyOne), enemyTwo(other.enemyTwo), enemyThree(other.enemyThree),
      winSceneName(other.winSceneName)
{
    RegisterFields();
}

TutorialEncounterManager::~TutorialEncounterManager() = default;

void TutorialEncounterManager::RegisterFields()
{
    AddField("enemyOne", &enemyOne);
    AddField("enemyTwo", &enemyTwo);
    AddField("enemyThree", &enemyThree);
    AddField("winSceneName", &winSceneName);
}

Component* TutorialEncounterManager::Clone() const
{
    return new TutorialEncounterManager(*this);
}

void TutorialEncounterManager::Init()
{
    battlefield = GetOwner()->RequireComponent<Battlefield>();
    // A negative row count would turn into a huge size in the cast, so it is raised to 0 first.
    spawnedFlags.assign(static_cast<std::size_t>(std::max(battlefield->rows, 0)), {false, false, false});
    waveCount = 0;
    Space* space = SpaceOf(this);
    EventSystem::Connect(space, this, "EnterEnemySummonPhase", &TutorialEncounterManager::OnEnterEnemySummonPhase);
    EventSystem::Connect(space, this, "CombatEnded", &TutorialEncounterManager::OnCombatEnded);
}

void TutorialEncounterManager::OnEnterEnemySummonPhase(const NamedEvent*)
{
    ++waveCount;
    SpawnWave();
}

// Retries happen by themselves: if a row was full at the first summon, the second one has
// waveCount 2 and tries wave 0 and then wave 1 there. waveCount keeps growing past 3, so the
// separate limit of 3 guards the names array.
void TutorialEncounterManager::SpawnWave()
{
    const std::array<const std::string*, 3> names{&enemyOne, &enemyTwo, &enemyThree};
    for (int row = 0; row < static_cast<int>(spawnedFlags.size()); ++row)
        for (int wave = 0; wave < 3 && wave < waveCount; ++wave)
        {
            if (spawnedFlags[static_cast<std::size_t>(row)][static_cast<std::size_t>(wave)])
                continue;
            // Looked up anew for each wave, since the unit placed just before may have taken the
            // last node found.
            if (const GameObject* node = FirstFreeEnemyNode(*battlefield, row))
                SpawnEnemy(*names[static_cast<std::size_t>(wave)], node->GetComponent<UnitNode>()->column, row, wave);
        }
}

void TutorialEncounterManager::SpawnEnemy(const std::string& name, int column, int row, int wave)
{
    GameObject* node = battlefield->GetNodeObject(row, column, false);
    if (node == nullptr)
        return;
    // A name that gives no object leaves the wave unplaced in this row.
    GameObject* unit = SpawnOnNode(node, name, "TutorialEncounterManager");
    if (unit == nullptr)
        return;
    // Set only now, after the failures above have returned, so a failed placement is tried again
    // at the next summon.
    spawnedFlags[static_cast<std::size_t>(row)][static_cast<std::size_t>(wave)] = true;
    const Transform* nodeTransform = node->GetComponent<Transform>();
    if (Transform* transform = unit->GetComponent<Transform>(); transform != nullptr && nodeTransform != nullptr)
        transform->SetScale(nodeTransform->scale * kScaleOnNode);
    if (CardInfo* info = unit->GetComponent<CardInfo>())
        info->movable = false;
}

void TutorialEncounterManager::OnCombatEnded(const NamedEvent*)
{
    // The preview ends its pretend combat with this event too; only a fought one wins.
    if (SimulationRunning || battlefield->simulating)
        return;
    // One row without its third wave, or with enemies left, is enough to keep the battle going.
    for (int row = 0; row < static_cast<int>(spawnedFlags.size()); ++row)
        if (!spawnedFlags[static_cast<std::size_t>(row)][2] || !battlefield->IsRowDefeated(row, false))
            return;
    if (Space* space = SpaceOf(this))
        space->SetNextGameState(winSceneName);
}

} // namespace Halvern
