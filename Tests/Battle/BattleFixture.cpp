/*
 * Runs one battle for a test: it opens a session, steps it frame by frame, ends phases by sending
 * the events they wait for, and moves cards between the hand and the nodes. SetUp fills the space
 * pointer that sends, lookups and new objects go through, and TearDown clears it, so the helpers
 * belong between the two. The phase helpers all advance through Step and stop after a number of
 * frames, so a stuck battle becomes a failed assertion instead of an endless loop. HoldCard and
 * DropCard share heldCard, which tracks one card at a time.
 */
#include "BattleFixture.h"

#include "Archetypes.h"
#include "AudioSystem.h"
#include "Battlefield.h"
#include "CardInfo.h"
#include "CardManager.h"
#include "ComponentFactory.h"
#include "Random.h"
#include "RegisterGameComponents.h"
#include "ResetAwardStats.h"
#include "SoundFiles.h"
#include "SpaceManager.h"
#include "Transform.h"
#include "Transitioner.h"

#include <exception>

namespace Halvern::Testing
{

const std::filesystem::path& BattleTest::Root()
{
    return BattleSession::Root();
}

void BattleTest::SetUp()
{
    // Both arguments are virtual calls. They are made here and not in the constructor, where a
    // derived fixture's overrides would not be reached yet.
    space = session.Open(Folder(), BattleState());
}

void GameLevelTest::SetUp()
{
    ASSERT_TRUE(UseNullAudioDevice());
    AudioSystem::GetInstance()->Init();
    // The level opens only once audio is running; TearDown reverses the order.
    BattleTest::SetUp();
}

void GameLevelTest::TearDown()
{
    BattleTest::TearDown();
    AudioSystem::GetInstance()->Shutdown();
}

void BattleTest::TearDown()
{
    heldCard = nullptr;
    session.Close();
    space = nullptr;
}

void BattleTest::Step(int frames)
{
    session.Step(frames);
}

void BattleTest::RunFor(float seconds)
{
    // The count rounds up to whole frames, and a time of zero or less runs none.
    for (float run = 0.0f; run < seconds; run += kDt)
        Step();
}

void BattleTest::StartBattle()
{
    session.StartBattle();
}

testing::AssertionResult BattleTest::RunToPhase(PhaseManager::Phase phase, int maxFrames)
{
    PhaseManager* phases = Phases();
    if (phases == nullptr)
        return testing::AssertionFailure() << "the battle has no PhaseManager";
    // The phase is tested before each step, so a maxFrames of 0 only checks the current phase.
    // PlayTo relies on this for its result.
    for (int i = 0; i < maxFrames && phases->currentPhase != phase; ++i)
        Step();
    if (phases->currentPhase == phase)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "still in " << PhaseNames[phases->currentPhase] << ", not "
                                       << PhaseNames[phase] << ", after " << maxFrames << " frames";
}

testing::AssertionResult BattleTest::EndTurnAndRunTo(PhaseManager::Phase phase, int maxFrames)
{
    // The turn can only be ended from the player's phase, so that is reached first. Each of the
    // two runs has its own maxFrames.
    testing::AssertionResult reached = RunToPhase(PhaseManager::ActionPlayerActions, maxFrames);
    if (!reached)
        return reached;
    Send("EndPlayerTurn");
    return RunToPhase(phase, maxFrames);
}

void BattleTest::StepEndingHeldPhases(const PhaseManager* phases)
{
    // The event goes out before the step, and phases other than these two are simply stepped
    // through.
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
    // The loop stops before a step in the wanted phase, so that phase is never ended even if it is
    // one of the held ones.
    for (int i = 0; i < maxFrames && phases->currentPhase != phase; ++i)
        StepEndingHeldPhases(phases);
    return RunToPhase(phase, 0);
}

testing::AssertionResult BattleTest::PlayToNext(PhaseManager::Phase phase, int maxFrames)
{
    PhaseManager* phases = Phases();
    if (phases == nullptr)
        return testing::AssertionFailure() << "the battle has no PhaseManager";
    // Remembering the starting phase makes the first loop leave it even when it is the wanted one,
    // so the answer is its next beginning.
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
    // Attached first, because the local position set below is relative to the new parent.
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
    // A copy is placed, so a test may change the unit without touching the shared archetype.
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
    // DropCard uses this home to put the card back when no node is given.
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
    // Cleared before either path, so a second drop does nothing.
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
    BattleSession::UseSeeds(first);
}

void BattleTest::ResetBattleGlobals()
{
    BattleSession::ResetBattleGlobals();
}

} // namespace Halvern::Testing
