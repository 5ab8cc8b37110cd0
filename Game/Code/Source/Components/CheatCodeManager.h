#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class Battlefield;
class PhaseManager;

// The developers' shortcuts in a battle, read from the key table every frame while
// Left Shift is held: mana, kills, heals, the attack order, the win and lose states,
// a restart, the phase and the engine's debug mode. A held key acts once.
class CheatCodeManager : public Component
{
public:
    CheatCodeManager();
    CheatCodeManager(const CheatCodeManager& other);
    ~CheatCodeManager() override;

    // Finds the space's battlefield and phase manager.
    void Init() override;
    void Update(float dt) override;
    Component* Clone() const override;

    std::string winSceneName;
    std::string loseSceneName;
    Battlefield* battlefield = nullptr;
    PhaseManager* phaseManager = nullptr;

private:
    void RegisterFields();
    // Pressed this frame; a key held longer has its pressed flag cleared instead.
    static bool Hit(int key);
    void ChangeMana(int delta);
    void KillEnemies();
    void HealPlayers();
    void BoostPlayers();
    void Restart();
    void GoTo(const std::string& sceneName, const char* key);
    static void ToggleDebug();
};

} // namespace Halvern
