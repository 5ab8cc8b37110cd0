#pragma once

#include "Component.h"

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace Halvern
{

class Battlefield;
class NamedEvent;

// The enemy side of an ordinary battle: every summon places one enemy in each row
// with a free node, from the easy, medium or hard pool by a weight that grows each
// turn, until the encounter's total; as many enemy deaths as that total win it.
class EncounterEnemySpawner : public Component
{
public:
    EncounterEnemySpawner();
    // Every key, the current weight included; the counters start at 0.
    EncounterEnemySpawner(const EncounterEnemySpawner& other);
    ~EncounterEnemySpawner() override;

    // Needs the Battlefield on its own object.
    void Init() override;
    Component* Clone() const override;

    // One weighted draw: the pool by the drawn weight, then a name from it ("" for an empty pool).
    std::string ChooseEnemy();
    // The name on the front-most free node of the row; nothing when none is free.
    void SpawnEnemy(int row, const std::string& name);

    void OnEnterEnemySummonPhase(const NamedEvent* event);
    void OnEnemyUnitDied(const NamedEvent* event);
    void OnPlayerWon(const NamedEvent* event);
    void OnStartLoading(const NamedEvent* event);

    int startWeight = 0;
    int weightPerTurn = 0;
    int maxWeight = 0;
    glm::vec2 weightOffsetMinMax{0.0f, 0.0f};
    int easyMaxWeight = 0;
    int mediumMaxWeight = 0;
    std::vector<std::string> easySpawnPool;
    std::vector<std::string> mediumSpawnPool;
    std::vector<std::string> hardSpawnPool;
    int totalUnitsToSpawn = 0;
    std::vector<std::string> winSceneNames;

    int unitsSpawned = 0;
    int enemiesKilled = 0;
    Battlefield* battlefield = nullptr;

    // From the last kill to the win's scene change.
    static constexpr float kWinDelay = 3.0f;
    static constexpr float kWinFadeSeconds = 0.5f;

private:
    void RegisterFields();
};

} // namespace Halvern
