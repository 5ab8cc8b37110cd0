#include "BattleFixture.h"

#include "Archetypes.h"
#include "Battlefield.h"
#include "CardInfo.h"
#include "CardManager.h"
#include "ComponentFactory.h"
#include "Random.h"
#include "RegisterGameComponents.h"
#include "ResetAwardStats.h"
#include "SpaceManager.h"
#include "Transform.h"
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

const std::filesystem::path& BattleTest::Root()
{
    static const std::filesystem::path root = std::filesystem::current_path();
    return root;
}

void BattleTest::SetUp()
{
    Root();
    std::filesystem::current_path(Folder());
    // The list is parsed when the system is made; a test before this one may have made
    // it from another folder.
    Archetypes::GetInstance()->listFile.ParseFile();
    ResetBattleGlobals();
    UseSeeds(1);
    // The game's classes first, then the engine's, as the program registers them.
    RegisterGameComponents();
    ComponentFactory::GetInstance()->Load();
    loadListener = std::make_unique<LoadListener>(loadedArchetypes);

    SpaceManager* manager = SpaceManager::GetInstance();
    space = manager->CreateSpace(SpaceRequest{kSpaceName, BattleState(), nullptr, SpacePlacement::Front});
    // Reads the state: its objects start, and the PhaseManager pauses the space.
    space->Update(0.0f);
}

void BattleTest::TearDown()
{
    heldCard = nullptr;
    SpaceManager::GetInstance()->Shutdown();
    // Drops the fades of the spaces just removed, so none holds up the next test's.
    Transitioner::GetInstance()->Update(0.0f);
    EventSystem::GetInstance()->Shutdown();
    Archetypes::GetInstance()->Shutdown();
    ComponentFactory::GetInstance()->Unload();
    loadListener.reset();
    ResetBattleGlobals();
    Random::SetSeedProvider(nullptr);
    std::filesystem::current_path(Root());
}

void BattleTest::Step(int frames)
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

void BattleTest::RunFor(float seconds)
{
    for (float run = 0.0f; run < seconds; run += kDt)
        Step();
}

void BattleTest::StartBattle()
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

testing::AssertionResult BattleTest::RunToPhase(PhaseManager::Phase phase, int maxFrames)
{
    PhaseManager* phases = Phases();
    if (phases == nullptr)
        return testing::AssertionFailure() << "the battle has no PhaseManager";
    for (int i = 0; i < maxFrames && phases->currentPhase != phase; ++i)
        Step();
    if (phases->currentPhase == phase)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "still in " << PhaseNames[phases->currentPhase] << ", not "
                                       << PhaseNames[phase] << ", after " << maxFrames << " frames";
}

testing::AssertionResult BattleTest::EndTurnAndRunTo(PhaseManager::Phase phase, int maxFrames)
{
    testing::AssertionResult reached = RunToPhase(PhaseManager::ActionPlayerActions, maxFrames);
    if (!reached)
        return reached;
    Send("EndPlayerTurn");
    return RunToPhase(phase, maxFrames);
}

void BattleTest::StepEndingHeldPhases(const PhaseManager* phases)
{
    if (phases->currentPhase == PhaseManager::ActionPlayerActions)
        Send("EndPlayerTurn");
    else if (phases->currentPhase == PhaseManager::CombatDamage)
        Send("AdvancePhase");
    Step();
}

testing::AssertionResult BattleTest::PlayTo(PhaseManager::Phase phase, int maxFrames)
{
    PhaseManager* phases = Phases();
    if (phases == nullptr)
        return testing::AssertionFailure() << "the battle has no PhaseManager";
    for (int i = 0; i < maxFrames && phases->currentPhase != phase; ++i)
        StepEndingHeldPhases(phases);
    return RunToPhase(phase, 0);
}

testing::AssertionResult BattleTest::PlayToNext(PhaseManager::Phase phase, int maxFrames)
{
    PhaseManager* phases = Phases();
    if (phases == nullptr)
        return testing::AssertionFailure() << "the battle has no PhaseManager";
    const int from = phases->currentPhase;
    for (int i = 0; i < maxFrames && phases->currentPhase == from; ++i)
        StepEndingHeldPhases(phases);
    return PlayTo(phase, maxFrames);
}

void BattleTest::Send(const std::string& name)
{
    EventSystem::Send(space, new NamedEvent(name));
}

void BattleTest::HearPhaseEvents()
{
    for (const std::string& phase : PhaseNames)
    {
        recorder.Hear(space, "Enter" + phase + "Phase");
        recorder.Hear(space, "Exit" + phase + "Phase");
    }
    recorder.Hear(space, {"TurnStart", "CombatStarted", "CombatEnded"});
}

GameObject* BattleTest::Object(const std::string& name) const
{
    return space ? space->FindObject(name) : nullptr;
}

GameObject* BattleTest::MakeNode(const std::string& name, glm::vec2 position)
{
    auto* node = new GameObject(name);
    node->AddComponent(new Transform(position, {1.0f, 1.0f}, 0.0f, -1.0f));
    space->AddObject(node);
    return node;
}

void BattleTest::Seat(GameObject* card, GameObject* node)
{
    node->AddChild(card);
    if (Transform* transform = card->GetComponent<Transform>())
    {
        transform->SetLocalTranslation({0.0f, 0.0f});
        transform->SetLocalZPos(-0.1f);
    }
    if (CardInfo* info = card->GetComponent<CardInfo>())
        info->cardType = CardInfo::PLACED_UNIT;
}

GameObject* BattleTest::PlaceUnit(const std::string& archetypeName, GameObject* node)
{
    auto* unit = new GameObject(*Archetypes::GetArchetype(archetypeName));
    space->AddObject(unit);
    Seat(unit, node);
    return unit;
}

GameObject* BattleTest::HoldCard(std::size_t index)
{
    PlayerHand* hand = Hand();
    if (hand == nullptr || hand->handObject == nullptr || index >= hand->GetCardCount())
        return nullptr;
    GameObject* card = hand->handObject->GetChildren()[index];
    if (CardInfo* info = card->GetComponent<CardInfo>())
        info->homeParent = hand->handObject;
    hand->handObject->DetachChild(card);
    heldCard = card;
    return card;
}

void BattleTest::DropCard(GameObject* node)
{
    if (heldCard == nullptr)
        return;
    GameObject* card = heldCard;
    heldCard = nullptr;
    if (node != nullptr)
    {
        Seat(card, node);
        return;
    }
    const CardInfo* info = card->GetComponent<CardInfo>();
    if (info != nullptr && info->homeParent != nullptr)
        info->homeParent->AddChild(card);
}

void BattleTest::UseSeeds(std::uint32_t first)
{
    Random::SetSeedProvider([next = first]() mutable {
        const std::uint32_t n = next++;
        return std::array<std::uint32_t, 2>{n, 0x9e3779b9u * n};
    });
}

void BattleTest::ResetBattleGlobals()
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
