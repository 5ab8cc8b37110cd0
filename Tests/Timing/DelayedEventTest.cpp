/*
 * Exercises the queue behind EventSystem::SendDelayed: what a record stores, when it falls due and
 * whose clock counts it down. A case connects a Listener, queues events, then runs passes either
 * with Events()->Update, for the queue alone, or with Frame, which updates the spaces after it.
 * All records share one queue, walked in sending order, and a pass can end early, so a record's
 * position matters as much as its delay. A delay of 0.15 with steps of 0.1 is used often because
 * it falls due in the second pass, clear of the special rule for the first.
 */
#include "Capture.h"
#include "Component.h"
#include "TimingFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
using Strings = std::vector<std::string>;

// Hears named events on the targets it is given.
struct Listener : HalvernObject
{
    Listener() : HalvernObject("Listener") {}

    // The connection covers one target and one name, so a case calls this once for each pair it
    // wants heard.
    void Listen(HalvernObject* target, const std::string& name)
    {
        EventSystem::Connect<NamedEvent>(target, this, name, &Listener::OnNamed);
    }

    // Records the event before calling the hook, so a hook that throws still leaves its event in
    // heard.
    void OnNamed(const NamedEvent* event)
    {
        heard.push_back(event->name);
        seen.push_back(event);
        if (hook)
            hook(event);
    }

    // Joins name and payload so one string comparison covers both. It has to be connected
    // directly, since Listen handles NamedEvent only.
    void OnAnimation(const PlayAnimationEvent* event) { heard.push_back(event->name + " " + event->animation); }

    Strings heard;
    // Addresses only: the events are gone once delivered.
    std::vector<const void*> seen;
    // May stay empty. Cases set it to queue another event, or to throw, from inside a delivery.
    std::function<void(const NamedEvent*)> hook;
};

// A target that is neither space, game object nor component, so its records carry an empty
// spaceId.
struct Plain : HalvernObject
{
    Plain() : HalvernObject("Plain") {}
};

// The smallest component that can be attached, for checking that a component's record takes the
// space of its owner.
struct Part : Component
{
    Part() : Component("Part") {}
    Component* Clone() const override { return new Part(*this); }
};

EventSystem* Events()
{
    return EventSystem::GetInstance();
}

// A reference to the live queue, so each call shows the state after the latest pass. Check the
// size before indexing: a pass may have removed records.
const std::vector<EventSystem::DelayedEvent>& Queue()
{
    return Events()->GetDelayedEvents();
}

using DelayedEventTest = TimingFixture;
} // namespace

// A zero delay bypasses the queue and with it the pause: the event is heard before SendDelayed
// returns, and the handle is empty. Negative zero is tried too, because it equals zero but differs
// in its sign bit.
TEST_F(DelayedEventTest, DelayZeroSendsACopyAtOnceEvenIntoAPausedSpace)
{
    Space* space = MakeSpace("MainSpace");
    space->timeSpace.paused = true;
    Listener listener;
    listener.Listen(space, "Now");
    for (float zero : {0.0f, -0.0f})
    {
        NamedEvent* given = new NamedEvent("Now");
        EXPECT_EQ(EventSystem::SendDelayed(space, given, zero), "");
        ASSERT_EQ(listener.seen.size(), 1u);
        EXPECT_NE(listener.seen[0], static_cast<const void*>(given));
        EXPECT_TRUE(Queue().empty());
        // Cleared so that the size check of 1 holds in the second round too; heard keeps both
        // deliveries for the final comparison.
        listener.seen.clear();
    }
    EXPECT_EQ(listener.heard, (Strings{"Now", "Now"}));
}

// The empty handle alone does not tell a caller which case it met: an event sent at once returns
// the same.
TEST_F(DelayedEventTest, NullTargetQueuesNothing)
{
    EXPECT_EQ(EventSystem::SendDelayed<NamedEvent>(nullptr, new NamedEvent("Lost"), 1.0f), "");
    EXPECT_TRUE(Queue().empty());
}

// A space used as target is also the space whose time counts, so targetId and spaceId hold the
// same id. started stays false until a pass reaches the record.
TEST_F(DelayedEventTest, HandleIsTheTargetIdFollowedByC)
{
    Space* space = MakeSpace("MainSpace");
    const std::string handle = EventSystem::SendDelayed(space, new NamedEvent("Later"), 0.5f);
    EXPECT_EQ(handle, space->GetId() + "_C");
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue()[0].handle, handle);
    EXPECT_EQ(Queue()[0].targetId, space->GetId());
    EXPECT_EQ(Queue()[0].spaceId, space->GetId());
    EXPECT_FALSE(Queue()[0].started);
}

// Steps of 0.125 are exact in binary, so 0.5 goes 0.375, 0.25, 0.125 and then exactly 0 in the
// fourth pass. Delivery there shows that zero remaining already counts as due.
TEST_F(DelayedEventTest, DueAtExactlyZeroRemaining)
{
    Space* space = MakeSpace("MainSpace");
    Listener listener;
    listener.Listen(space, "Later");
    EventSystem::SendDelayed(space, new NamedEvent("Later"), 0.5f);
    for (float remaining : {0.375f, 0.25f, 0.125f})
    {
        Events()->Update(0.125f);
        ASSERT_EQ(Queue().size(), 1u);
        EXPECT_FLOAT_EQ(Queue()[0].remaining, remaining);
        EXPECT_TRUE(Queue()[0].started);
    }
    EXPECT_TRUE(listener.heard.empty());
    Events()->Update(0.125f);
    EXPECT_EQ(listener.heard, Strings{"Later"});
    EXPECT_TRUE(Queue().empty());
}

// A record that runs out in the pass that starts it is not sent yet. Here 0.01 is less than 1/60,
// so the first pass marks "Soon" started and stops; the second sends it and goes on to "Behind",
// which loses its first 1/60.
TEST_F(DelayedEventTest, TinyDelayFallsDueInItsFirstPassAndEndsIt)
{
    Space* space = MakeSpace("MainSpace");
    Listener listener;
    listener.Listen(space, "Soon");
    listener.Listen(space, "Behind");
    EventSystem::SendDelayed(space, new NamedEvent("Soon"), 0.01f);
    EventSystem::SendDelayed(space, new NamedEvent("Behind"), 0.5f);

    Events()->Update(1.0f / 60.0f);
    EXPECT_TRUE(listener.heard.empty());
    ASSERT_EQ(Queue().size(), 2u);
    EXPECT_TRUE(Queue()[0].started);
    // Not advanced behind the record that ended the pass.
    EXPECT_FLOAT_EQ(Queue()[1].remaining, 0.5f);
    EXPECT_FALSE(Queue()[1].started);

    Events()->Update(1.0f / 60.0f);
    EXPECT_EQ(listener.heard, Strings{"Soon"});
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_FLOAT_EQ(Queue()[0].remaining, 0.5f - 1.0f / 60.0f);
}

namespace
{
// Two spaces, "A" and "B", each heard under its own name.
class TwoSpacesTest : public DelayedEventTest
{
protected:
    // The base goes first because it sets the current directory to the fixtures, and the spaces
    // should be made there.
    void SetUp() override
    {
        DelayedEventTest::SetUp();
        a = MakeSpace("A");
        b = MakeSpace("B");
        listener.Listen(a, "A");
        listener.Listen(b, "B");
    }

    Space* a = nullptr;
    Space* b = nullptr;
    Listener listener;
};
} // namespace

// The pass ends at the paused space's record, so B does not advance although its own space runs.
// After the pause both go from 0.15 to 0.05 to below zero in two frames and arrive in queue order.
TEST_F(TwoSpacesTest, APausedSpaceHoldsItsRecordAndEveryLaterOne)
{
    a->timeSpace.paused = true;
    EventSystem::SendDelayed(a, new NamedEvent("A"), 0.15f);
    EventSystem::SendDelayed(b, new NamedEvent("B"), 0.15f);
    for (int i = 0; i < 3; ++i)
        Frame(0.1f);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_FLOAT_EQ(Queue()[0].remaining, 0.15f);
    EXPECT_FLOAT_EQ(Queue()[1].remaining, 0.15f);

    a->timeSpace.paused = false;
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(listener.heard, (Strings{"A", "B"}));
}

// The same pause with the order swapped: B stands in front, so the pass reaches it before ending
// at A, which keeps its full 0.15.
TEST_F(TwoSpacesTest, ARecordAheadOfAPausedOneRunsOn)
{
    a->timeSpace.paused = true;
    EventSystem::SendDelayed(b, new NamedEvent("B"), 0.15f);
    EventSystem::SendDelayed(a, new NamedEvent("A"), 0.15f);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(listener.heard, Strings{"B"});
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_FLOAT_EQ(Queue()[0].remaining, 0.15f);
}

// At half speed A loses 0.125 in each frame of 0.25 and needs four frames for 0.5, while B needs
// two. B is therefore heard first although it was queued second.
TEST_F(TwoSpacesTest, EachSpaceAdvancesByItsOwnScaledStep)
{
    a->timeSpace.timeScale = 0.5f;
    EventSystem::SendDelayed(a, new NamedEvent("A"), 0.5f);
    EventSystem::SendDelayed(b, new NamedEvent("B"), 0.5f);

    Frame(0.25f);
    EXPECT_FLOAT_EQ(Queue()[0].remaining, 0.375f);
    EXPECT_FLOAT_EQ(Queue()[1].remaining, 0.25f);
    Frame(0.25f);
    EXPECT_EQ(listener.heard, Strings{"B"});
    Frame(0.25f);
    EXPECT_EQ(listener.heard, Strings{"B"});
    Frame(0.25f);
    EXPECT_EQ(listener.heard, (Strings{"B", "A"}));
}

// 0.2f is exactly twice 0.1f, so all three reach zero in the second frame, and only their place in
// the queue decides the order.
TEST_F(DelayedEventTest, EqualDelaysArriveInSendingOrder)
{
    Space* space = MakeSpace("MainSpace");
    Listener listener;
    for (const char* name : {"First", "Second", "Third"})
    {
        listener.Listen(space, name);
        EventSystem::SendDelayed(space, new NamedEvent(name), 0.2f);
    }
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(listener.heard, (Strings{"First", "Second", "Third"}));
}

// Objects and their components run in their space's time; other targets in the frame's.
TEST_F(DelayedEventTest, TargetsRunInTheTimeOfTheirSpace)
{
    Space* space = MakeSpace("MainSpace");
    GameObject* object = AddObject(space, "Object");
    GameObject* child = new GameObject("Child");
    object->AddChild(child);
    Part* part = new Part();
    child->AddComponent(part);
    GameObject* loose = new GameObject("Loose");
    Part* loosePart = new Part();
    loose->AddComponent(loosePart);
    Plain system;
    // A frame of no time lets the space take in its new object before the records are queued,
    // without using up any delay.
    Frame(0.0f);

    struct Case
    {
        HalvernObject* target;
        std::string spaceId;
    };
    const Case cases[] = {{space, space->GetId()},
                          {object, space->GetId()},
                          {child, space->GetId()},
                          {part, space->GetId()},
                          {loose, ""},
                          {loosePart, ""},
                          {&system, ""}};
    for (const Case& c : cases)
    {
        // The spaceId can be read straight after sending, before a pass has run; back() is the
        // record just queued.
        EventSystem::SendDelayed(c.target, new NamedEvent("Tick"), 0.15f);
        EXPECT_EQ(Queue().back().spaceId, c.spaceId) << c.target->GetName();
    }

    // The first record is the paused space's: it ends every pass, holding back the
    // records without a space behind it too.
    Listener listener;
    for (const Case& c : cases)
        listener.Listen(c.target, "Tick");
    space->timeSpace.paused = true;
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_TRUE(listener.heard.empty());
    space->timeSpace.paused = false;
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(listener.heard.size(), std::size(cases));
    // This object was never added to a space, so the space manager's shutdown would not delete it.
    GameObject::DeleteTree(loose);
}

// With no space there is no pause to obey. This holds only while no paused space's record stands
// ahead in the queue, as the case above shows.
TEST_F(DelayedEventTest, RecordsWithoutASpaceRunWhileASpaceIsPaused)
{
    Space* space = MakeSpace("MainSpace");
    space->timeSpace.paused = true;
    Plain system;
    Listener listener;
    listener.Listen(&system, "Tick");
    EventSystem::SendDelayed(&system, new NamedEvent("Tick"), 0.15f);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(listener.heard, Strings{"Tick"});
}

// The target is deleted between two passes, while its record has 0.05 left. The record names it by
// id, and the pass in which it falls due removes it without a delivery.
TEST_F(DelayedEventTest, ATargetGoneWhenDueIsDroppedSilently)
{
    Listener listener;
    auto* target = new Plain();
    listener.Listen(target, "Gone");
    EventSystem::SendDelayed(target, new NamedEvent("Gone"), 0.15f);
    Events()->Update(0.1f);
    delete target;
    Events()->Update(0.1f);
    EXPECT_TRUE(Queue().empty());
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(DelayedEventTest, ARemovedSpaceDropsItsRecordsAtTheNextPass)
{
    Space* overlay = MakeSpace("Overlay");
    GameObject* object = AddObject(overlay, "Object");
    Frame(0.0f);
    EventSystem::SendDelayed(object, new NamedEvent("Late"), 10.0f);
    EventSystem::SendDelayed(overlay, new NamedEvent("Late"), 10.0f);
    SpaceManager::GetInstance()->RemoveSpace("Overlay");
    // The managers are updated one at a time because Frame runs the queue before the spaces. This
    // way the records are seen to outlive the removal and then to go in the next pass, though 10
    // seconds from due.
    SpaceManager::GetInstance()->Update(0.1f);
    ASSERT_EQ(Queue().size(), 2u);
    Events()->Update(0.1f);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(DelayedEventTest, RecordsQueuedByAHandlerAreReachedInTheSamePass)
{
    Space* space = MakeSpace("MainSpace");
    Listener listener;
    listener.Listen(space, "First");
    listener.Listen(space, "Second");
    // The name check matters because the hook runs for "Second" as well, which would otherwise
    // queue itself again on each delivery.
    listener.hook = [space](const NamedEvent* event) {
        if (event->name == "First")
            EventSystem::SendDelayed(space, new NamedEvent("Second"), 1.0f);
    };
    EventSystem::SendDelayed(space, new NamedEvent("First"), 0.15f);
    Events()->Update(0.1f);
    Events()->Update(0.1f);
    EXPECT_EQ(listener.heard, Strings{"First"});
    ASSERT_EQ(Queue().size(), 1u);
    // The new record joins the back of the queue while the pass is still walking it, so it loses
    // that pass's step at once: 1.0 - 0.1 = 0.9.
    EXPECT_FLOAT_EQ(Queue()[0].remaining, 0.9f);
    EXPECT_TRUE(Queue()[0].started);
}

// The delay is shorter than the step, so the first pass only starts the record and the second
// delivers it.
TEST_F(DelayedEventTest, TypedEventsArriveWithTheirPayload)
{
    Space* space = MakeSpace("MainSpace");
    Listener listener;
    EventSystem::Connect<PlayAnimationEvent>(space, &listener, "PlayAnimation", &Listener::OnAnimation);
    EventSystem::SendDelayed(space, new PlayAnimationEvent("Attack"), 0.05f);
    Events()->Update(0.1f);
    Events()->Update(0.1f);
    EXPECT_EQ(listener.heard, Strings{"PlayAnimation Attack"});
}

// The second pass throws out of Update to its caller. A third pass must find the record gone;
// heard would hold "Boom" twice if it had stayed queued.
TEST_F(DelayedEventTest, AThrowingHandlerPassesOutAndItsRecordIsNotSentAgain)
{
    Space* space = MakeSpace("MainSpace");
    Listener listener;
    listener.Listen(space, "Boom");
    listener.hook = [](const NamedEvent*) { throw std::runtime_error("boom"); };
    EventSystem::SendDelayed(space, new NamedEvent("Boom"), 0.15f);
    Events()->Update(0.1f);
    EXPECT_THROW(Events()->Update(0.1f), std::runtime_error);
    Events()->Update(0.1f);
    EXPECT_EQ(listener.heard, Strings{"Boom"});
    EXPECT_TRUE(Queue().empty());
}

// Two event types are queued, so the release has to work for more than NamedEvent.
TEST_F(DelayedEventTest, ShutdownReleasesWhatIsQueued)
{
    Space* space = MakeSpace("MainSpace");
    EventSystem::SendDelayed(space, new NamedEvent("Never"), 1.0f);
    EventSystem::SendDelayed(space, new PlayAnimationEvent("Never"), 1.0f);
    Events()->Shutdown();
    EXPECT_TRUE(Queue().empty());
}

// NaN fails every ordered comparison, so a queued record could never be found due by comparing its
// remaining time with zero. It is handled like a zero delay instead, with a line in the log.
TEST_F(DelayedEventTest, ADelayThatIsNotANumberIsReportedAndSentAtOnce)
{
    Space* space = MakeSpace("MainSpace");
    Listener listener;
    listener.Listen(space, "Odd");
    LogCapture log(0);
    EXPECT_EQ(EventSystem::SendDelayed(space, new NamedEvent("Odd"), std::numeric_limits<float>::quiet_NaN()), "");
    EXPECT_NE(log.Text().find("A delayed event to \"MainSpace\" has no valid delay; it is sent at once."),
              std::string::npos);
    EXPECT_EQ(listener.heard, Strings{"Odd"});
    EXPECT_TRUE(Queue().empty());
}
