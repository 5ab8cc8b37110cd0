#pragma once

#include "PhaseManager.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Halvern
{
class HalvernObject;
class Space;
} // namespace Halvern

namespace Halvern::Testing
{

// When the battle is: steps begun so far, and the battle space's time.
struct BattleClock
{
    int frame = 0;
    float spaceTime = 0.0f;
};

// One battle space, headless: the real event system, space manager, component
// factory (the engine's classes and every game class) and archetypes, read from the
// "Assets" of a folder; no window, GL, audio or input. Shared by the battle tests'
// fixture and the balance runner, so both play battles the same way.
class BattleSession
{
public:
    BattleSession();
    ~BattleSession();

    // Makes the working directory `folder`, resets the battle globals, installs the
    // counting seed provider from `firstSeed`, registers the components and creates
    // the space "MainSpace" with the game state `state`, read at once: its objects
    // start and the PhaseManager pauses the space behind the loading space.
    Space* Open(const std::filesystem::path& folder, const std::string& state, std::uint32_t firstSeed = 1);
    // Removes every space and sets the engine systems and globals back; the working
    // directory becomes what it was at the first Open.
    void Close();

    // One frame of the game loop at kDt: the space manager's fixed update, then the
    // event system's update (delayed events), then the space manager's update.
    void Step(int frames = 1);
    // What the loading screen does: "StartLoading", every archetype named in the
    // "LoadArchetypes" answers loaded (failures skipped, as the loader does),
    // "FinishedLoading", and the loading space removed.
    void StartBattle();

    // Restarts the counting seed provider: the n-th fresh seed from here has the
    // state words (first + n, 0x9e3779b9 * (first + n)).
    static void UseSeeds(std::uint32_t first);
    // Sets back every global value the battle rules own.
    static void ResetBattleGlobals();
    // The working directory at the first Open (the repository root for the tests).
    static const std::filesystem::path& Root();

    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr const char* kSpaceName = "MainSpace";

    Space* space = nullptr;
    BattleClock clock;
    // The archetype names StartBattle was asked to load, in the order they came.
    std::vector<std::string> loadedArchetypes;

private:
    std::unique_ptr<HalvernObject> loadListener;
};

} // namespace Halvern::Testing
