/*
 * Runs Transitioner fades step by step and checks the tint of the space, the list of transitions
 * and what a fade asks of its space. Progress grows by the frame time divided by the duration, so
 * a fade of 0.5 s gains 0.2 in a frame of 0.1. Darkening scales the tint the space had at the
 * start down to black, and the state change or removal is requested one update after black is
 * reached. Frame updates spaces before fades, so such a request is carried out in the following
 * frame; cases that look between the two steps update one manager alone.
 */
#include "Capture.h"
#include "GameState.h"
#include "TimingFixture.h"

#include <glm/vec4.hpp>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
const glm::vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
const glm::vec4 white(1.0f, 1.0f, 1.0f, 1.0f);

// Alpha stays 1 at each level, so comparing with a grey also checks that a fade leaves alpha
// alone.
glm::vec4 Grey(float level)
{
    return glm::vec4(level, level, level, 1.0f);
}

// The tolerance absorbs the rounding of progress added up over several frames.
void ExpectTint(const Space* space, const glm::vec4& expected)
{
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(space->tint[c], expected[c], 1e-5f) << "channel " << c;
}

using TransitionerTest = TimingFixture;
} // namespace

// Follows one fade through its life: waiting with an empty spaceId, bound to the space,
// brightening, Done, and erased an update later.
TEST_F(TransitionerTest, FadeInByNameWaitsForItsSpaceThenBrightensAndEnds)
{
    Transitioner::AddTransition(nullptr, "Overlay", "Overlay", 0.5f, Transitioner::FadeIn);
    Frame(0.1f);
    ASSERT_EQ(Transitions().size(), 1u);
    EXPECT_TRUE(Transitions()[0].spaceId.empty());

    SpaceManager::GetInstance()->AddSpace("Overlay", "");
    // Created by the space manager, found by the fade in the same frame, given its start tint.
    Frame(0.1f);
    Space* overlay = SpaceManager::GetInstance()->FindSpace("Overlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(Transitions()[0].spaceId, overlay->GetId());
    ExpectTint(overlay, black);

    // 0.5 s: twice the frame time per update.
    Frame(0.1f);
    ExpectTint(overlay, Grey(0.2f));
    Frame(0.15f);
    ExpectTint(overlay, Grey(0.5f));
    // The steps add up as 0.2 + 0.3 + 0.5 = 1. Reaching 1 does not finish the fade yet: the next
    // update marks it Done and the one after erases it.
    Frame(0.25f);
    EXPECT_FLOAT_EQ(Transitions()[0].progress, 1.0f);
    ExpectTint(overlay, white);
    Frame(0.1f);
    EXPECT_EQ(Transitions()[0].state, Transitioner::Done);
    Frame(0.1f);
    EXPECT_TRUE(Transitions().empty());
    ExpectTint(overlay, white);
}

// Closing a screen within its fade-in: the fade is dropped without touching the freed
// space, and the next screen's fade by name is not held up by it.
TEST_F(TransitionerTest, FadeInCutShortByRemovingTheSpaceDropsIt)
{
    MakeSpace("MainSpace");
    SpaceManager::GetInstance()->AddSpace("PauseScreen", "");
    Transitioner::AddTransition(nullptr, "PauseScreen", "PauseScreen", 0.5f, Transitioner::FadeIn);
    // This frame creates the space and binds the fade to it; the next one moves the fade, so the
    // removal below hits it in mid-course.
    Frame(1.0f / 60.0f);
    Frame(0.1f);
    ASSERT_EQ(Transitions().size(), 1u);
    ASSERT_FALSE(Transitions()[0].spaceId.empty());

    SpaceManager::GetInstance()->RemoveSpace("PauseScreen");
    // The space is deleted earlier in this frame than the fades run, so the fade finds its space
    // gone and is dropped in the same frame.
    Frame(0.1f);
    EXPECT_EQ(SpaceManager::GetInstance()->FindSpace("PauseScreen"), nullptr);
    EXPECT_TRUE(Transitions().empty());

    SpaceManager::GetInstance()->AddSpace("PauseScreen", "");
    Transitioner::AddTransition(nullptr, "PauseScreen", "PauseScreen", 0.5f, Transitioner::FadeIn);
    Frame(0.1f);
    Space* reopened = SpaceManager::GetInstance()->FindSpace("PauseScreen");
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(Transitions().size(), 1u);
    // The fade must be bound to the id of the new space, even though both spaces had the same
    // name.
    EXPECT_EQ(Transitions()[0].spaceId, reopened->GetId());
    ExpectTint(reopened, black);
}

// The same with a fade held by its space from the start, removed by the space manager's
// shutdown between two updates.
TEST_F(TransitionerTest, FadeOfADeletedSpaceIsDroppedAtTheNextUpdate)
{
    Space* overlay = MakeSpace("Overlay");
    Transitioner::StartTransition("", overlay, Transitioner::DestroySpace, 0.5f);
    Frame(0.1f);
    SpaceManager::GetInstance()->Shutdown();
    // Only the fades are updated, so the drop is due to this one call.
    Transitioner::GetInstance()->Update(0.1f);
    EXPECT_TRUE(Transitions().empty());
}

TEST_F(TransitionerTest, ChangeGameStateDarkensSwitchesAtTheTurningPointAndBrightens)
{
    Space* main = MakeSpace("MainSpace");
    // A null space stands for "MainSpace", as the id check below confirms.
    Transitioner::StartTransition("Next", nullptr, Transitioner::ChangeGameState, 0.5f);
    ASSERT_EQ(Transitions().size(), 1u);
    EXPECT_EQ(Transitions()[0].spaceId, main->GetId());

    Frame(0.25f);
    ExpectTint(main, Grey(0.5f));
    // Progress reaches 1 and the tint is black, but pendingFile is still empty: the state is
    // requested only by the next update, so a fully black frame comes first.
    Frame(0.25f);
    ExpectTint(main, black);
    EXPECT_EQ(main->gameStateManager.pendingFile, "");

    // The turning point asks for the state, and the brightening starts in the same update.
    Transitioner::GetInstance()->Update(0.1f);
    EXPECT_EQ(main->gameStateManager.pendingFile, "Next");
    EXPECT_EQ(Transitions()[0].state, Transitioner::FadingIn);
    ExpectTint(main, Grey(0.2f));

    // The switch happens in the space's own update.
    SpaceManager::GetInstance()->Update(0.1f);
    EXPECT_NE(main->FindObject("Arrived"), nullptr);
    // The brightening already stands at 0.2 from the update at the turning point, and 0.4 s adds
    // the other 0.8.
    Frame(0.4f);
    ExpectTint(main, white);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_TRUE(Transitions().empty());
}

// The fade begins at the tint it finds, not at white: at half progress 0.5 becomes 0.5 * (1 - 0.5)
// = 0.25.
TEST_F(TransitionerTest, DestroySpaceStartsFromTheCurrentTintAndQueuesTheSpace)
{
    MakeSpace("MainSpace");
    Space* overlay = MakeSpace("Overlay");
    overlay->tint = Grey(0.5f);
    Transitioner::StartTransition("", overlay, Transitioner::DestroySpace, 0.5f);
    Frame(0.25f);
    ExpectTint(overlay, Grey(0.25f));
    Frame(0.25f);
    ExpectTint(overlay, black);

    // Updating the fades alone leaves the removal queue filled for the check; the space manager
    // empties it in the next Frame.
    Transitioner::GetInstance()->Update(0.1f);
    ExpectTint(overlay, black);
    EXPECT_EQ(SpaceManager::GetInstance()->GetRemovalQueue(), std::vector<Space*>{overlay});
    // Also removed by name in the same frame: still deleted once.
    SpaceManager::GetInstance()->RemoveSpace("Overlay");
    Frame(0.1f);
    EXPECT_EQ(SpaceManager::GetInstance()->FindSpace("Overlay"), nullptr);
    EXPECT_TRUE(Transitions().empty());
    // Only the space that was faded out goes.
    EXPECT_NE(SpaceManager::GetInstance()->FindSpace("MainSpace"), nullptr);
}

// While a space has a fade, further requests for it are ignored and the first keeps its nextState.
// One exception, a close during a fade-in, is covered by the last case.
TEST_F(TransitionerTest, OneFadeAtATimePerSpace)
{
    Space* main = MakeSpace("MainSpace");
    Transitioner::StartTransition("First", nullptr, Transitioner::ChangeGameState, 0.5f);
    Transitioner::StartTransition("Second", main, Transitioner::ChangeGameState, 0.5f);
    Transitioner::StartTransition("", main, Transitioner::DestroySpace, 0.5f);
    ASSERT_EQ(Transitions().size(), 1u);
    EXPECT_EQ(Transitions()[0].nextState, "First");

    // Fades still waiting for a space by name count as one space.
    Transitioner::AddTransition(nullptr, "A", "A", 0.5f, Transitioner::FadeIn);
    Transitioner::AddTransition(nullptr, "B", "B", 0.5f, Transitioner::FadeIn);
    ASSERT_EQ(Transitions().size(), 2u);
    // The fade for "B" was refused because the one for "A" was still waiting, although the names
    // differ.
    EXPECT_EQ(Transitions()[1].spaceName, "A");
}

TEST_F(TransitionerTest, RequestsWithoutASpaceAreIgnored)
{
    // No "MainSpace": a null space stays null.
    MakeSpace("Other");
    Transitioner::StartTransition("Next", nullptr, Transitioner::ChangeGameState, 0.5f);
    // Neither a space nor a name to wait for, so the fade could never be bound.
    Transitioner::AddTransition(nullptr, "Next", "", 0.5f, Transitioner::FadeIn);
    EXPECT_TRUE(Transitions().empty());
}

// With no duration there is nothing to divide the frame time by, so the fade jumps to its end, but
// only in an update with time in it.
TEST_F(TransitionerTest, ZeroDurationCompletesOnTheFirstAdvancingUpdate)
{
    Space* main = MakeSpace("MainSpace");
    main->tint = Grey(0.3f);
    Transitioner::StartTransition("", main, Transitioner::FadeIn, 0.0f);
    // A frame of no time leaves it where it is.
    Transitioner::GetInstance()->Update(0.0f);
    ASSERT_EQ(Transitions().size(), 1u);
    EXPECT_FLOAT_EQ(Transitions()[0].progress, 0.0f);
    ExpectTint(main, Grey(0.3f));
    Transitioner::GetInstance()->Update(1.0f / 60.0f);
    ExpectTint(main, white);
}

// The duration is reported when the fade is requested. After that it runs like a zero duration:
// black in the first update, the removal queued in the second.
TEST_F(TransitionerTest, NegativeDurationWarnsAndRunsAsAnInstantFade)
{
    Space* main = MakeSpace("MainSpace");
    LogCapture log(0);
    Transitioner::StartTransition("", main, Transitioner::DestroySpace, -1.0f);
    EXPECT_NE(log.Text().find("A transition of \"MainSpace\" was given the duration -1"), std::string::npos);
    Transitioner::GetInstance()->Update(0.01f);
    ExpectTint(main, black);
    Transitioner::GetInstance()->Update(0.01f);
    EXPECT_EQ(SpaceManager::GetInstance()->GetRemovalQueue().size(), 1u);
}

TEST_F(TransitionerTest, UnknownTypeIsDroppedWithoutEffect)
{
    Space* main = MakeSpace("MainSpace");
    main->tint = Grey(0.4f);
    // The cast makes a value outside the types used in these cases. The request is still listed,
    // but as Done from the start, so the next update only erases it.
    Transitioner::StartTransition("Next", main, static_cast<Transitioner::TransitionType>(7), 0.5f);
    ASSERT_EQ(Transitions().size(), 1u);
    EXPECT_EQ(Transitions()[0].state, Transitioner::Done);
    Transitioner::GetInstance()->Update(0.1f);
    EXPECT_TRUE(Transitions().empty());
    ExpectTint(main, Grey(0.4f));
    EXPECT_EQ(main->gameStateManager.pendingFile, "");
}

// Each frame of 0.1 takes 0.2 off the tint, first while the space is paused and then at quarter
// speed, so neither setting may reach the fade.
TEST_F(TransitionerTest, FadesRunOnTheUnscaledTimeOfAPausedSpace)
{
    Space* main = MakeSpace("MainSpace");
    main->timeSpace.paused = true;
    Transitioner::StartTransition("", main, Transitioner::DestroySpace, 0.5f);
    Frame(0.1f);
    ExpectTint(main, Grey(0.8f));
    main->timeSpace.paused = false;
    main->timeSpace.timeScale = 0.25f;
    Frame(0.1f);
    ExpectTint(main, Grey(0.6f));
}

// A close wins over a fade-in of the same space, found or still waiting for it by
// name; any other second request stays ignored.
TEST_F(TransitionerTest, ACloseReplacesARunningFadeInOfItsSpaceFromItsCurrentTint)
{
    SpaceManager* spaces = SpaceManager::GetInstance();
    spaces->AddSpace("Overlay", "");
    Transitioner::AddTransition(nullptr, "Overlay", "Overlay", 0.5f, Transitioner::FadeIn);
    // Creates the space and binds the fade to it at black; the next frame brings the tint to 0.2.
    Frame(0.1f);
    Space* overlay = spaces->FindSpace("Overlay");
    ASSERT_NE(overlay, nullptr);
    Frame(0.1f);
    ExpectTint(overlay, Grey(0.2f));

    // Neither a change of state nor another fade-in may displace the running fade.
    Transitioner::StartTransition("", overlay, Transitioner::ChangeGameState, 0.5f);
    Transitioner::AddTransition(overlay, "", "", 0.5f, Transitioner::FadeIn);
    ASSERT_EQ(Transitions().size(), 1u);
    EXPECT_EQ(Transitions()[0].type, Transitioner::FadeIn) << "only a close replaces it";

    Transitioner::StartTransition("", overlay, Transitioner::DestroySpace, 0.5f);
    ASSERT_EQ(Transitions().size(), 1u);
    EXPECT_EQ(Transitions()[0].type, Transitioner::DestroySpace);
    Frame(0.1f);
    // Progress 0.2 applied to the start tint 0.2 gives 0.2 * (1 - 0.2) = 0.16. Starting from white
    // would flash up to 0.8.
    ExpectTint(overlay, Grey(0.16f)); // darkening from where it was
    // Enough frames for the rest: four more to reach black, one to queue the removal and one to
    // delete the space, with two to spare.
    for (int frame = 0; frame < 8; ++frame)
        Frame(0.1f);
    EXPECT_EQ(spaces->FindSpace("Overlay"), nullptr);

    // Closed before its fade-in by name had found it: the fade-in goes.
    spaces->AddSpace("Second", "");
    Transitioner::AddTransition(nullptr, "Second", "Second", 0.5f, Transitioner::FadeIn);
    // Only the space manager runs, so the space exists while its fade-in is still waiting by name.
    spaces->Update(0.0f);
    Space* second = spaces->FindSpace("Second");
    Transitioner::StartTransition("", second, Transitioner::DestroySpace, 0.5f);
    Frame(0.1f);
    // One entry means that the close has taken the place of the waiting fade-in and that the fade
    // of "Overlay" is gone as well.
    ASSERT_EQ(Transitions().size(), 1u);
    EXPECT_EQ(Transitions()[0].type, Transitioner::DestroySpace);
    for (int frame = 0; frame < 8; ++frame)
        Frame(0.1f);
    EXPECT_EQ(spaces->FindSpace("Second"), nullptr);
}
