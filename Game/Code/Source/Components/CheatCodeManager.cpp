/*
 * Polls the key table each frame while Left Shift is down and turns fresh key presses into direct
 * changes to the battle, the game state or the engine. Update passes each key through Hit and
 * calls the matching helper. Keys that alter units, mana or attack order are shut off during
 * combat damage, while the scene, debug and phase keys keep working. The battlefield and phase
 * manager come from Init and may be null, so their users test them first.
 */
#include "CheatCodeManager.h"

#include "Battlefield.h"
#include "Engine.h"
#include "EventSystem.h"
#include "GameState.h"
#include "InputManager.h"
#include "Logger.h"
#include "PhaseManager.h"
#include "SpaceLookup.h"
#include "UnitBehavior.h"
#include "Window.h"

#include <GLFW/glfw3.h>
#include <algorithm>

namespace Halvern
{

CheatCodeManager::CheatCodeManager() : Component("CheatCodeManager")
{
    RegisterFields();
}

CheatCodeManager::CheatCodeManager(const CheatCodeManager& other)
    : Component(other), winSceneName(other.winSceneName), loseSceneName(other.loseSceneName)
{
    RegisterFields();
}

CheatCodeManager::~CheatCodeManager() = default;

void CheatCodeManager::RegisterFields()
{
    AddField("winSceneName", &winSceneName);
    AddField("loseSceneName", &loseSceneName);
}

Component* CheatCodeManager::Clone() const
{
    return new CheatCodeManager(*this);
}

void CheatCodeManager::Init()
{
    battlefield = FindInSpace<Battlefield>(this, "Battlefield");
    phaseManager = FindInSpace<PhaseManager>(this, "PhaseManager");
}

bool CheatCodeManager::Hit(int key)
{
    // This is a reference into the shared table, so clearing pressed is seen by whatever reads the
    // key afterwards. A key with framesHeld 0 and pressed set returns true; with framesHeld 3 it
    // is cleared and returns false.
    KeyState& state = InputManager::keyStates[key];
    if (state.framesHeld > 0)
    {
        state.pressed = false;
        return false;
    }
    return state.pressed;
}

void CheatCodeManager::Update(float)
{
    if (!InputManager::keyStates[GLFW_KEY_LEFT_SHIFT].down)
        return;
    // A space without a phase manager counts as not in combat, which leaves these keys usable.
    const bool inCombat = phaseManager != nullptr && phaseManager->currentPhase == PhaseManager::CombatDamage;
    if (!inCombat)
    {
        if (Hit(GLFW_KEY_UP))
            ChangeMana(1);
        if (Hit(GLFW_KEY_DOWN))
            ChangeMana(-1);
        if (Hit(GLFW_KEY_K))
            KillEnemies();
        if (Hit(GLFW_KEY_H))
            HealPlayers();
        if (Hit(GLFW_KEY_B))
            BoostPlayers();
        if (Hit(GLFW_KEY_A))
            DebugEnemiesAttack = !DebugEnemiesAttack;
        if (Hit(GLFW_KEY_P))
            DebugPlayerFirst = !DebugPlayerFirst;
    }
    if (Hit(GLFW_KEY_R))
        Restart();
    if (Hit(GLFW_KEY_W))
        GoTo(winSceneName, "W");
    if (Hit(GLFW_KEY_L))
        GoTo(loseSceneName, "L");
    if (Hit(GLFW_KEY_E))
        GoTo("WinScreen", "E");
    if (Hit(GLFW_KEY_D))
        ToggleDebug();
    // The request is dropped while the phases are held waiting, so this key cannot break into a
    // pending win or loss.
    if (Hit(GLFW_KEY_N) && phaseManager != nullptr && !phaseManager->waiting)
        phaseManager->advanceRequested = true;
}

void CheatCodeManager::ChangeMana(int delta)
{
    EventSystem::Send(SpaceOf(this), new ManaChangedEvent("ManaChanged", delta));
}

void CheatCodeManager::KillEnemies()
{
    if (battlefield == nullptr)
        return;
    // A large amount sent through ChangeHealth, the same route the heal and the boost take, and
    // not a direct write to the unit's fields.
    for (UnitBehavior* unit : battlefield->GetEnemyUnits())
        unit->ChangeHealth(-999);
}

void CheatCodeManager::HealPlayers()
{
    if (battlefield == nullptr)
        return;
    for (UnitBehavior* unit : battlefield->GetPlayerUnits())
        unit->ChangeHealth(999);
}

void CheatCodeManager::BoostPlayers()
{
    if (battlefield == nullptr)
        return;
    for (UnitBehavior* unit : battlefield->GetPlayerUnits())
    {
        // The maximum grows before the current value is fitted to it. With health 10 and
        // currentHealth 4, the maximum becomes 15 and 4 stays; a currentHealth of 0 is lifted to
        // 1. A maximum still not above 0, such as -8 raised to -3, takes the other branch, which
        // removes shield and current health together.
        unit->health += 5;
        if (unit->health > 0)
            unit->currentHealth = std::min(std::max(unit->currentHealth, 1), unit->health);
        else
            unit->ChangeHealth(-(unit->shield + unit->currentHealth));
        unit->ChangeHealth(5);
        // Attack cannot end below zero: 3 becomes 8, while -7 would give -2 and becomes 0.
        unit->attack = std::max(unit->attack + 5, 0);
    }
}

void CheatCodeManager::Restart()
{
    Space* space = SpaceOf(this);
    if (space == nullptr)
        return;
    GameStateManager& states = space->gameStateManager;
    // Must come first, because the test below looks at what the manager holds after the request. A
    // next state or a pending file that is already set is left alone.
    states.RequestRestart();
    // Without its file read again, a restart would leave the space empty.
    if (states.next == nullptr && states.pendingFile.empty())
        states.pendingFile = states.currentFile;
}

void CheatCodeManager::GoTo(const std::string& sceneName, const char* key)
{
    // A scene name left empty in the data gives a warning; the key text serves only that message.
    if (sceneName.empty())
    {
        HV_LOG(Logger::WARNING, "CheatCodeManager: Shift+", key, " has no scene to go to.");
        return;
    }
    if (Space* space = SpaceOf(this))
        space->SetNextGameState(sceneName);
}

void CheatCodeManager::ToggleDebug()
{
    Engine* engine = Engine::GetInstance();
    engine->debug = !engine->debug;
    // The title is put back only on leaving debug mode, and only if there is a window.
    if (!engine->debug && engine->window != nullptr)
        engine->window->SetTitle("Quennary");
}

} // namespace Halvern
