#pragma once

#include "Component.h"

#include <array>
#include <string>
#include <vector>

namespace Halvern
{

class Battlefield;
class NamedEvent;

// The tutorial's enemies: three waves, one enemy a row each, released at the first
// three summons; a row without a free node gets its wave at a later summon. The real
// combat that ends with every wave out and every enemy row defeated wins the battle.
class TutorialEncounterManager : public Component
{
public:
    TutorialEncounterManager();
    // The four names; no flags, count 0, no battlefield.
    TutorialEncounterManager(const TutorialEncounterManager& other);
    ~TutorialEncounterManager() override;

    // Needs the Battlefield on its own object.
    void Init() override;
    Component* Clone() const override;

    void OnEnterEnemySummonPhase(const NamedEvent* event);
    void OnCombatEnded(const NamedEvent* event);
    // Every wave released so far that a row still lacks, front-most free node first.
    void SpawnWave();
    void SpawnEnemy(const std::string& name, int column, int row, int wave);

    std::string enemyOne;
    std::string enemyTwo;
    std::string enemyThree;
    std::string winSceneName;

    int waveCount = 0;
    // Per battlefield row: waves one, two and three placed there.
    std::vector<std::array<bool, 3>> spawnedFlags;
    Battlefield* battlefield = nullptr;

    static constexpr float kScaleOnNode = 0.98f;

private:
    void RegisterFields();
};

} // namespace Halvern
