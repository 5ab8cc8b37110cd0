/*
 * Steps a battle frame by frame and checks which phase events are sent, in what order and how many
 * frames apart. A normal change takes two stages: a timer, "AdvancePhase" or "EndPlayerTurn"
 * raises advanceRequested, and a following update sends the old phase's exit and the new one's
 * enter. Waiting blocks requests, and the forced jumps bypass both stages. Tests that record from
 * the beginning must connect their listeners before StartBattle, because EnterGameStartPhase is
 * sent during that call.
 */
#include "BattleFixture.h"

#include "SpaceManager.h"

#include <gtest/gtest.h>

namespace Halvern::Testing
{
namespace
{

using Strings = std::vector<std::string>;
using P = PhaseManager;

class TurnPhases : public BattleTest
{};

// Sends "AdvancePhase" to the space as soon as it hears its event.
struct AdvanceOn : HalvernObject
{
    AdvanceOn(Space* space, const std::string& name) : HalvernObject("AdvanceOn"), space(space)
    {
        EventSystem::Connect(space, this, name, &AdvanceOn::Heard);
    }
    void Heard(const NamedEvent*) { EventSystem::Send(space, new NamedEvent("AdvancePhase")); }
    Space* space;
};

// The events of one pass through the cycle, EnemySummon to ResolutionMovement.
Strings OneCycle()
{
    return {"EnterEnemySummonPhase",
            "ExitEnemySummonPhase",
            "EnterEnemyBossMovementPhase",
            "ExitEnemyBossMovementPhase",
            "EnterEnemyBossActionPhase",
            "ExitEnemyBossActionPhase",
            "EnterActionBeginPhase",
            "TurnStart",
            "ExitActionBeginPhase",
            "EnterActionPlayerActionsPhase",
            "ExitActionPlayerActionsPhase",
            "EnterActionEndPhase",
            "ExitActionEndPhase",
            "EnterCombatDamagePhase",
            "CombatStarted",
            "ExitCombatDamagePhase",
            "CombatEnded",
            "EnterResolutionUpkeepPhase",
            "ExitResolutionUpkeepPhase",
            "EnterResolutionMovementPhase",
            "ExitResolutionMovementPhase"};
}

TEST_F(TurnPhases, TheSpaceWaitsPausedBehindTheLoadingScreenUntilFinishedLoading)
{
    HearPhaseEvents();
    PhaseManager* phases = Phases();
    ASSERT_NE(phases, nullptr);
    EXPECT_TRUE(space->timeSpace.paused);

    // Thirty frames are enough for the queued loading space to appear, and show that stepping
    // alone does not unpause the battle.
    Step(30);
    Space* loading = SpaceManager::GetInstance()->FindSpace("LoadingSpace");
    ASSERT_NE(loading, nullptr) << "queued by the PhaseManager's Init";
    EXPECT_EQ(SpaceManager::GetInstance()->GetSpaces().front(), loading);
    EXPECT_TRUE(space->timeSpace.paused);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(phases->currentPhase, P::GameStart);
    EXPECT_EQ(phases->phaseTimer, 1.0f) << "not updated while paused";
    EXPECT_EQ(clock.spaceTime, 0.0f);

    StartBattle();
    EXPECT_FALSE(space->timeSpace.paused);
    EXPECT_EQ(recorder.Names(), Strings{"EnterGameStartPhase"}) << "sent by the loading's end itself";
    EXPECT_EQ(phases->currentPhase, P::GameStart);
    // This first update only raises the request; the second one below acts on it and sends the
    // exit and enter together.
    Step();
    EXPECT_EQ(SpaceManager::GetInstance()->FindSpace("LoadingSpace"), nullptr);
    EXPECT_TRUE(phases->advanceRequested) << "GameStart asks to end on its first update";
    Step();
    EXPECT_EQ(phases->currentPhase, P::EnemySummon);
    EXPECT_EQ(recorder.Names(), (Strings{"EnterGameStartPhase", "ExitGameStartPhase", "EnterEnemySummonPhase"}));
}

// Two whole turns as the recorder hears them: GameStart once, each change's exit
// before its enter in one frame, timed phases a little over a second, the player's
// phase held until "EndPlayerTurn" and combat until "AdvancePhase".
TEST_F(TurnPhases, TwoTurnCyclesSendTheirEventsInOrder)
{
    HearPhaseEvents();
    StartBattle();
    PhaseManager* phases = Phases();
    for (int turn = 0; turn < 2; ++turn)
    {
        ASSERT_TRUE(RunToPhase(P::ActionPlayerActions));
        // Five seconds is far beyond the one second of a timed phase, so a timer running here
        // would show.
        RunFor(5.0f);
        EXPECT_EQ(phases->currentPhase, P::ActionPlayerActions) << "no timer ends the player's phase";
        Send("EndPlayerTurn");
        ASSERT_TRUE(RunToPhase(P::CombatDamage));
        RunFor(5.0f);
        EXPECT_EQ(phases->currentPhase, P::CombatDamage) << "combat has no timer of its own";
        Send("AdvancePhase");
        ASSERT_TRUE(RunToPhase(P::EnemySummon));
    }

    Strings expected{"EnterGameStartPhase", "ExitGameStartPhase"};
    for (int turn = 0; turn < 2; ++turn)
        for (const std::string& name : OneCycle())
            expected.push_back(name);
    // The loop stops on entering a third EnemySummon, so that one enter has no cycle after it.
    expected.push_back("EnterEnemySummonPhase");
    EXPECT_EQ(recorder.Names(), expected);

    const std::vector<RecordedEvent>& events = recorder.events;
    // Comparing i + 1 with the size keeps the look at the next event in range.
    // ExitCombatDamagePhase is passed over because CombatEnded, not an enter, comes after it.
    for (std::size_t i = 0; i + 1 < events.size(); ++i)
    {
        const std::string& name = events[i].name;
        if (name.rfind("Exit", 0) != 0 || name == "ExitCombatDamagePhase")
            continue;
        // The next phase begins in the frame the old one ends.
        EXPECT_EQ(events[i + 1].frame, events[i].frame) << name;
    }
    // Each timed phase lasts a little over its second: the request comes on the first
    // update that sees the timer below 0, the change on the frame after.
    for (const char* phase : {"EnemySummon", "EnemyBossMovement", "EnemyBossAction", "ActionBegin", "ActionEnd",
                              "ResolutionUpkeep", "ResolutionMovement"})
    {
        const std::vector<RecordedEvent> enters = recorder.Of(std::string("Enter") + phase + "Phase");
        const std::vector<RecordedEvent> exits = recorder.Of(std::string("Exit") + phase + "Phase");
        // EnemySummon has three enters but two exits, so the exits decide how many pairs are
        // measured; this check also guards the indexing below.
        ASSERT_EQ(exits.size(), 2u) << phase;
        for (std::size_t turn = 0; turn < 2; ++turn)
        {
            // A second is about 60 frames. The timer is below 0 on the 60th or 61st update,
            // depending on rounding, and the change comes a frame later, which gives 61 or 62.
            const int frames = exits[turn].frame - enters[turn].frame;
            EXPECT_GE(frames, 61) << phase;
            EXPECT_LE(frames, 62) << phase;
            EXPECT_GT(exits[turn].spaceTime - enters[turn].spaceTime, 1.0f) << phase;
        }
    }
    // GameStart ends on the second update after the loading ends.
    EXPECT_EQ(recorder.Of("ExitGameStartPhase")[0].frame - recorder.Of("EnterGameStartPhase")[0].frame, 2);
}

TEST_F(TurnPhases, EveryEnterEventIsNamedAfterItsPhase)
{
    EXPECT_EQ(PhaseTextPrefix, "Phase: ");
    // Compares the name of each enter event with currentPhase at the moment it is heard, so it
    // also proves that the phase is switched before its enter is sent. PhaseNames is indexed by
    // the phase value and must stay in the same order as the enum.
    struct Named : HalvernObject
    {
        Named(Space* space, PhaseManager* phases, Strings& mismatches)
            : HalvernObject("Named"), phases(phases), mismatches(mismatches)
        {
            for (const std::string& name : PhaseNames)
                EventSystem::Connect(space, this, "Enter" + name + "Phase", &Named::Heard);
        }
        void Heard(const NamedEvent* event)
        {
            if (event->name != "Enter" + PhaseNames[phases->currentPhase] + "Phase")
                mismatches.push_back(event->name);
            ++heard;
        }
        PhaseManager* phases;
        Strings& mismatches;
        int heard = 0;
    };
    // Declared before the listener, which keeps a reference to it and so must be destroyed first.
    Strings mismatches;
    Named named(space, Phases(), mismatches);
    StartBattle();
    ASSERT_TRUE(EndTurnAndRunTo(P::CombatDamage));
    Send("AdvancePhase");
    ASSERT_TRUE(RunToPhase(P::EnemySummon));
    // GameStart, the nine phases of one cycle and the second EnemySummon make 11.
    EXPECT_EQ(named.heard, 11);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(mismatches.empty()) << mismatches.front();
}

// Held by "StartWaiting" for 3 s, a timed phase ends within two updates of the
// release, whether "StopWaiting" comes between frames or delayed inside one.
TEST_F(TurnPhases, AWaitHoldsATimedPhaseUntilItsRelease)
{
    HearPhaseEvents();
    // The release has to be recorded too, because its frame is the starting point of the
    // measurement below.
    recorder.Hear(space, "StopWaiting");
    StartBattle();
    for (bool delayed : {false, true})
    {
        SCOPED_TRACE(delayed ? "delayed release" : "release between frames");
        // Without clearing, the second round would count the first round's exit as well and find 2
        // instead of 1.
        recorder.Clear();
        ASSERT_TRUE(RunToPhase(P::EnemyBossMovement, 60 * 30));
        PhaseManager* phases = Phases();
        Send("StartWaiting");
        Send("AdvancePhase");
        EXPECT_FALSE(phases->advanceRequested) << "a request while waiting is dropped";
        // Three times the phase's own second, so without the wait it would have ended long before.
        RunFor(3.0f);
        EXPECT_EQ(phases->currentPhase, P::EnemyBossMovement);
        EXPECT_EQ(recorder.Count("ExitEnemyBossMovementPhase"), 0);

        if (delayed)
        {
            EventSystem::SendDelayed(space, new NamedEvent("StopWaiting"), 0.5f);
            // The release is due after half a second; the limit of 60 frames makes a lost event
            // fail the test instead of looping forever.
            for (int i = 0; i < 60 && phases->waiting; ++i)
                Step();
        }
        else
        {
            Send("StopWaiting");
        }
        // Taken from the recording because the delayed release arrives inside a step, where the
        // test cannot note the frame itself.
        const int released = recorder.Of("StopWaiting").back().frame;
        // Two updates are enough: one to raise the request and one to carry it out.
        Step(2);
        ASSERT_EQ(recorder.Count("ExitEnemyBossMovementPhase"), 1);
        EXPECT_LE(recorder.Of("ExitEnemyBossMovementPhase").back().frame - released, 2);
        EXPECT_EQ(phases->currentPhase, P::EnemyBossAction);
        // On round to the next turn's boss movement.
        ASSERT_TRUE(EndTurnAndRunTo(P::CombatDamage));
        Send("AdvancePhase");
    }
}

TEST_F(TurnPhases, EndPlayerTurnOnlyEndsTheUnheldPlayerPhase)
{
    HearPhaseEvents();
    StartBattle();
    PhaseManager* phases = Phases();
    ASSERT_TRUE(RunToPhase(P::EnemyBossAction));
    Send("EndPlayerTurn");
    EXPECT_FALSE(phases->advanceRequested) << "ignored outside the player's phase";

    ASSERT_TRUE(RunToPhase(P::ActionPlayerActions));
    Send("StartWaiting");
    Send("EndPlayerTurn");
    Send("StopWaiting");
    // Longer than a timed phase, so a request kept through the wait would have taken effect by
    // now.
    RunFor(2.0f);
    EXPECT_EQ(phases->currentPhase, P::ActionPlayerActions) << "the request made while waiting is not kept";

    // Heard on the PhaseManager's own object as well as on the space.
    EventSystem::Send(Object("PhaseManager"), new NamedEvent("EndPlayerTurn"));
    // An event raises the request directly, so one update is enough, where a timer needs one more
    // to notice that it has run out.
    Step();
    EXPECT_EQ(phases->currentPhase, P::ActionEnd);
}

TEST_F(TurnPhases, AdvanceFromAnEnterHandlerMakesThatPhaseLastOneFrame)
{
    HearPhaseEvents();
    // Connected before the battle starts so that it hears the first EnemySummon.
    AdvanceOn advance(space, "EnterEnemySummonPhase");
    StartBattle();
    ASSERT_TRUE(RunToPhase(P::EnemyBossMovement));
    const RecordedEvent enter = recorder.Of("EnterEnemySummonPhase").at(0);
    const RecordedEvent exit = recorder.Of("ExitEnemySummonPhase").at(0);
    // The request has to survive the change it was made in; if that change dropped it, the phase
    // would run its full second, 61 frames or more.
    EXPECT_EQ(exit.frame - enter.frame, 1);
}

TEST_F(TurnPhases, TwoAdvancesInOneFrameChangeThePhaseOnce)
{
    StartBattle();
    PhaseManager* phases = Phases();
    ASSERT_TRUE(RunToPhase(P::EnemyBossMovement));
    Send("AdvancePhase");
    EventSystem::Send(Object("PhaseManager"), new NamedEvent("AdvancePhase"));
    Step();
    EXPECT_EQ(phases->currentPhase, P::EnemyBossAction);
    // The request is a flag and not a count: a second stored request would move on to ActionBegin
    // in this step.
    Step();
    EXPECT_EQ(phases->currentPhase, P::EnemyBossAction);
    EXPECT_GT(phases->phaseTimer, 0.9f);
}

TEST_F(TurnPhases, ForcedPhasesJumpWithoutEvents)
{
    HearPhaseEvents();
    StartBattle();
    PhaseManager* phases = Phases();
    ASSERT_TRUE(RunToPhase(P::EnemyBossMovement));
    // Kept to show that a forced jump sets the phase alone and leaves the running timer as it was.
    const float timer = phases->phaseTimer;
    recorder.Clear();
    Send("ForceActionTime");
    EXPECT_EQ(phases->currentPhase, P::ActionPlayerActions);
    EXPECT_EQ(phases->phaseTimer, timer);
    // Outlasts what is left of the old timer, which must not end the player's phase.
    RunFor(3.0f);
    EXPECT_TRUE(recorder.events.empty()) << recorder.events.front().name;
    Send("EndPlayerTurn");
    Step();
    EXPECT_EQ(recorder.Names(), (Strings{"ExitActionPlayerActionsPhase", "EnterActionEndPhase"}));

    Send("ForceStartTime");
    EXPECT_EQ(phases->currentPhase, P::GameStart);
    recorder.Clear();
    // A forced GameStart ends as the first one did, asking on one update and changing on the next.
    // Its enter is missing from the list because the jump sends none.
    Step(2);
    EXPECT_EQ(recorder.Names(), (Strings{"ExitGameStartPhase", "EnterEnemySummonPhase"}));
}

// One name, two event classes, one target: each handler hears its own class only.
TEST_F(TurnPhases, ANameSentAsTwoTypesReachesOnlyTheHandlersOfEach)
{
    // The same name is recorded once per event class, so a delivery to the wrong class would show
    // up as an extra entry.
    recorder.Hear<NamedEvent>(space, "ManaChanged");
    recorder.Hear<ManaChangedEvent>(space, "ManaChanged");
    StartBattle();
    ASSERT_TRUE(RunToPhase(P::ActionPlayerActions));
    ManaManager* mana = Mana();
    ASSERT_EQ(mana->mana, 4);

    // A plain NamedEvent has no delta, so it must not reach the mana handler, which expects a
    // ManaChangedEvent; the mana stays at 4.
    Send("ManaChanged");
    EXPECT_EQ(mana->mana, 4);
    EventSystem::Send(space, new ManaChangedEvent("ManaChanged", -3));
    EXPECT_EQ(mana->mana, 1);
    // One entry for each of the two sends: neither recorder heard the other's event.
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].type, "NamedEvent");
    EXPECT_EQ(recorder.events[0].payload, "");
    EXPECT_EQ(recorder.events[1].type, "ManaChangedEvent");
    EXPECT_EQ(recorder.events[1].payload, "delta=-3");
    EXPECT_EQ(recorder.events[1].target, kSpaceName);
    // No step has run since the send, so delivery happened at once, in the current frame.
    EXPECT_EQ(recorder.events[1].frame, clock.frame);
}

} // namespace
} // namespace Halvern::Testing
