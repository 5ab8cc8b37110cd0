#include "BattleSession.h"

#include "Archetypes.h"
#include "Battlefield.h"
#include "CardManager.h"
#include "ComponentFactory.h"
#include "EventSystem.h"
#include "Random.h"
#include "RegisterGameComponents.h"
#include "ResetAwardStats.h"
#include "Space.h"
#include "SpaceManager.h"
#include "Transitioner.h"

#include <exception>

namespace Halvern::Testing
{

namespace
{
// Hears "LoadArchetypes" on the space manager for StartBattle.
struct LoadListener : HalvernObject
{
    explicit LoadListener(std::vector<std::string>& names) : HalvernObject("BattleLoadListener"), names(names)
    {
        EventSystem::Connect(SpaceManager::GetInstance(), this, "LoadArchetypes", &LoadListener::OnLoadArchetypes);
    }
    void OnLoadArchetypes(const LoadArchetypesEvent* event)
    {
        names.insert(names.end(), event->archetypes.begin(), event->archetypes.end());
    }
    std::vector<std::string>& names;
};

} // namespace

BattleSession::BattleSession() = default;
BattleSession::~BattleSession() = default;

const std::filesystem::path& BattleSession::Root()
{
    static const std::filesystem::path root = std::filesystem::current_path();
    return root;
}

Space* BattleSession::Open(const std::filesystem::path& folder, const std::string& state, std::uint32_t firstSeed)
{
    Root();
    std::filesystem::current_path(folder);
    // The list is parsed when the system is made; an earlier battle may have made it
    // from another folder.
    Archetypes::GetInstance()->listFile.ParseFile();
    ResetBattleGlobals();
    UseSeeds(firstSeed);
    // The game's classes first, then the engine's, as the program registers them.
    RegisterGameComponents();
    ComponentFactory::GetInstance()->Load();
    loadListener = std::make_unique<LoadListener>(loadedArchetypes);

    SpaceManager* manager = SpaceManager::GetInstance();
    space = manager->CreateSpace(SpaceRequest{kSpaceName, state, nullptr, SpacePlacement::Front});
    space->Update(0.0f);
    return space;
}

void BattleSession::Close()
{
    SpaceManager::GetInstance()->Shutdown();
    // Drops the fades of the spaces just removed, so none holds up the next battle's.
    Transitioner::GetInstance()->Update(0.0f);
    EventSystem::GetInstance()->Shutdown();
    Archetypes::GetInstance()->Shutdown();
    ComponentFactory::GetInstance()->Unload();
    loadListener.reset();
    ResetBattleGlobals();
    Random::SetSeedProvider(nullptr);
    std::filesystem::current_path(Root());
    space = nullptr;
}

void BattleSession::Step(int frames)
{
    SpaceManager* manager = SpaceManager::GetInstance();
    for (int i = 0; i < frames; ++i)
    {
        ++clock.frame;
        // The time the space's objects and delayed events see this frame.
        if (manager->HasSpace(space) && !space->timeSpace.paused)
            clock.spaceTime += kDt * space->timeSpace.timeScale;
        manager->FixedUpdate(kDt);
        EventSystem::GetInstance()->Update(kDt);
        manager->Update(kDt);
    }
}

void BattleSession::StartBattle()
{
    SpaceManager* manager = SpaceManager::GetInstance();
    if (manager->FindSpace("LoadingSpace") == nullptr)
        Step();
    const std::size_t from = loadedArchetypes.size();
    EventSystem::Send(manager, new NamedEvent("StartLoading"));
    for (std::size_t i = from; i < loadedArchetypes.size(); ++i)
    {
        // The loader skips empty names.
        if (loadedArchetypes[i].empty())
            continue;
        try
        {
            Archetypes::GetArchetype(loadedArchetypes[i]);
        }
        catch (const std::exception&)
        {}
    }
    EventSystem::Send(manager, new NamedEvent("FinishedLoading"));
    manager->RemoveSpace("LoadingSpace");
}

void BattleSession::UseSeeds(std::uint32_t first)
{
    Random::SetSeedProvider([next = first]() mutable {
        const std::uint32_t n = next++;
        return std::array<std::uint32_t, 2>{n, 0x9e3779b9u * n};
    });
}

void BattleSession::ResetBattleGlobals()
{
    // Each global of the battle rules is set back here as it is added: the simulation
    // flag, the award statistics, the developer toggles, the previous card-list path.
    SimulationRunning = false;
    ActionCardsPlayed = 0;
    AwardStartTime = 0.0f;
    PreviousCardListPath.clear();
    DebugEnemiesAttack = true;
    DebugPlayerFirst = false;
}

} // namespace Halvern::Testing
