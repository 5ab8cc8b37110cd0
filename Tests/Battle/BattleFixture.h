#pragma once

#include "BattleSession.h"
#include "EventRecorder.h"

#include "Deck.h"
#include "DiscardPile.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "ManaManager.h"
#include "PhaseManager.h"
#include "PlayerHand.h"
#include "Space.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Halvern::Testing
{

// One battle space, headless: the real event system, space manager, component
// factory (the engine's classes and every game class) and archetypes, read from
// Tests/Battle/Fixtures; no window, GL, audio or input. The space ("MainSpace")
// has read its game state when a test begins, so its PhaseManager has paused it
// and queued the loading space; nothing has been stepped yet (frame 0).
//
// Fresh seeds are exact: a counting seed provider is installed before the space
// is built (UseSeeds starts it again). Every global of the battle rules is set
// back before and after each test.
class BattleTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The game state the battle space starts with ("Assets/GameStates/<name>.gstate"
    // of the fixture folder); a derived fixture may name its own.
    virtual std::string BattleState() const { return "Battle"; }
    // The folder the battle runs in, its "Assets" read from there: the fixture folder,
    // or the repository root for the game's own levels.
    virtual std::filesystem::path Folder() const { return Root() / "Tests/Battle/Fixtures"; }

    // One frame of the game loop at kDt: the space manager's fixed update, then the
    // event system's update (delayed events), then the space manager's update
    // (queued spaces, then every space's objects and game state).
    void Step(int frames = 1);
    // Steps until at least `seconds` of frames have run.
    void RunFor(float seconds);
    // What the loading screen does: "StartLoading" to the space manager, every
    // archetype named in the "LoadArchetypes" answers loaded (failures skipped, as
    // the loader does), "FinishedLoading", and the loading space removed. Steps once
    // first when the loading space has not been created yet.
    void StartBattle();
    // Steps until the PhaseManager is in `phase` (no step when it already is); fails
    // after maxFrames. ActionPlayerActions only ends on "EndPlayerTurn": send it.
    testing::AssertionResult RunToPhase(PhaseManager::Phase phase, int maxFrames = 60 * 60);
    // Out of ActionPlayerActions ("EndPlayerTurn"), then on to `phase`.
    testing::AssertionResult EndTurnAndRunTo(PhaseManager::Phase phase, int maxFrames = 60 * 60);
    // As RunToPhase, but the player's phase and combat end as soon as they begin
    // ("EndPlayerTurn", "AdvancePhase"), unless `phase` is the one.
    testing::AssertionResult PlayTo(PhaseManager::Phase phase, int maxFrames = 60 * 60);
    // As PlayTo, leaving the current phase first: the next time `phase` begins.
    testing::AssertionResult PlayToNext(PhaseManager::Phase phase, int maxFrames = 60 * 60);

    // A NamedEvent to the battle space, at once.
    void Send(const std::string& name);
    template <typename T>
    void Send(HalvernObject* target, T* event)
    {
        EventSystem::Send(target, event);
    }
    // Every phase's enter and exit events, "TurnStart", "CombatStarted" and
    // "CombatEnded", on the space.
    void HearPhaseEvents();

    // The battle space's live object of that name (null when none) and its T.
    GameObject* Object(const std::string& name) const;
    template <typename T>
    T* Find(const std::string& objectName) const
    {
        GameObject* object = Object(objectName);
        return object ? object->GetComponent<T>() : nullptr;
    }
    PhaseManager* Phases() const { return Find<PhaseManager>("PhaseManager"); }
    ManaManager* Mana() const { return Find<ManaManager>("ManaManager"); }
    PlayerHand* Hand() const { return Find<PlayerHand>("PlayerHand"); }
    Deck* DeckPile() const { return Find<Deck>("Deck"); }
    DiscardPile* Discard() const { return Find<DiscardPile>("DiscardPile"); }

    // A plain object with a Transform at `position`, in the space from the next step.
    // Stands in for a battlefield node until the battlefield's own nodes exist.
    GameObject* MakeNode(const std::string& name, glm::vec2 position);
    // A copy of the archetype standing on the node as a played unit does: its child,
    // local (0, 0) at local z -0.1, card type PLACED_UNIT.
    GameObject* PlaceUnit(const std::string& archetypeName, GameObject* node);
    // Picks the hand's card at `index` up: its home is the hand, it leaves the hand.
    GameObject* HoldCard(std::size_t index);
    // Drops the held card: onto a node as PlaceUnit places, or with no node back
    // into its home (the hand's last card). Nothing without a held card.
    void DropCard(GameObject* node = nullptr);

    // Restarts the counting seed provider: the n-th fresh seed from here has the
    // state words (first + n, 0x9e3779b9 * (first + n)).
    static void UseSeeds(std::uint32_t first);
    // Sets back every global value the battle rules own.
    static void ResetBattleGlobals();

    static constexpr float kDt = BattleSession::kDt;
    // The battle space's name, as in the game.
    static constexpr const char* kSpaceName = BattleSession::kSpaceName;

    static const std::filesystem::path& Root();

    // The space, its clock and the archetypes loaded are the session's.
    BattleSession session;
    Space* space = nullptr;
    BattleClock& clock = session.clock;
    EventRecorder recorder{clock};
    GameObject* heldCard = nullptr;
    // The archetype names StartBattle was asked to load, in the order they came.
    std::vector<std::string>& loadedArchetypes = session.loadedArchetypes;

private:
    void Seat(GameObject* card, GameObject* node);
    // One step; the player's phase and combat are told to end first.
    void StepEndingHeldPhases(const PhaseManager* phases);
};

// A battle of one of the game's own levels in Assets, named by the test's parameter.
// The level's cards and buttons sound through the game's audio project, on a silent
// device.
class GameLevelTest : public BattleTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override;
    void TearDown() override;
    std::string BattleState() const override { return GetParam(); }
    std::filesystem::path Folder() const override { return Root(); }
};

} // namespace Halvern::Testing
