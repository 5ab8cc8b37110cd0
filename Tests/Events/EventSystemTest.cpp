/*
 * Drives the event system through Connect and Send and compares what was delivered with what the
 * registry still holds. The registry maps a key of event name and type hash to a list of targets,
 * each with its own list of listeners. Listeners write tags to one journal, which gives the order
 * of calls, while the id helpers show which entries a send has pruned. The registry is shared by
 * the whole process, so the fixture empties it before a case. Dead entries leave only when an
 * outermost send walks over them, so many cases connect, destroy, send and then look.
 */
#include "EventSystem.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Halvern;

namespace
{
struct Thing : HalvernObject
{
    explicit Thing(const std::string& name = "Thing") : HalvernObject(name) {}
};

// Writes its tag to the journal for every event it hears, then runs its action.
struct Listener : HalvernObject
{
    Listener(const std::string& tag, std::vector<std::string>& journal)
        : HalvernObject("Listener"), tag(tag), journal(journal)
    {
    }

    // The tag is written before the action runs, so an action that throws or sends again has
    // already left its entry, and the journal's size is 1 during the first call of a case.
    void OnNamed(const NamedEvent* event)
    {
        journal.push_back(tag);
        if (action)
            action(event);
    }
    void OnTargeting(const CardTargetingEvent* event)
    {
        journal.push_back(tag + " card type " + std::to_string(event->cardType));
    }

    std::string tag;
    std::vector<std::string>& journal;
    // Must not destroy its own listener, since the function object would then die while it is
    // running.
    std::function<void(const NamedEvent*)> action;
};

// Counts the live instances, to see when the event system deletes one.
struct CountedEvent : NamedEvent
{
    CountedEvent(const std::string& name, int& alive) : NamedEvent(name), alive(alive) { ++alive; }
    // Marked override, so it compiles only with a virtual base destructor; that is what lets a
    // delete through a NamedEvent pointer reach this count.
    ~CountedEvent() override { --alive; }
    int& alive;
};

class Events : public testing::Test
{
protected:
    // ctest runs every case alone; this keeps a whole-binary run honest too.
    void SetUp() override { EventSystem::GetRegistry().clear(); }

    // The fixture owns the listener. The returned pointer survives growth of the vector, which
    // moves only the owning pointers, and is valid until Destroy or the end of the case.
    Listener* MakeListener(const std::string& tag)
    {
        listeners.push_back(std::make_unique<Listener>(tag, journal));
        return listeners.back().get();
    }
    Listener* Listen(HalvernObject* target, const std::string& tag, const std::string& name = "Ping")
    {
        Listener* listener = MakeListener(tag);
        EventSystem::Connect<NamedEvent>(target, listener, name, &Listener::OnNamed);
        return listener;
    }
    // Destroys a listener made here, as a handler or a test would destroy an object.
    void Destroy(Listener* listener)
    {
        // Matches by address and deletes the object, so a test that needs the id afterwards must
        // copy it first.
        std::erase_if(listeners, [&](const auto& owned) { return owned.get() == listener; });
    }
    static void Ping(HalvernObject* target) { EventSystem::Send(target, new NamedEvent("Ping")); }

    static std::vector<EventTarget>& Targets(const std::string& name = "Ping")
    {
        // Throws std::out_of_range for a key that was never connected, where operator[] would
        // quietly add it and spoil the key counts.
        return EventSystem::GetRegistry().at(EventKey{name, EventSystem::TypeHash<NamedEvent>()});
    }
    static std::vector<std::string> TargetIds(const std::string& name = "Ping")
    {
        std::vector<std::string> ids;
        for (const EventTarget& target : Targets(name))
            ids.push_back(target.targetId);
        return ids;
    }
    // Gives an empty list both for a target without an entry and for an entry whose listeners are
    // all gone.
    static std::vector<std::string> ListenerIds(const HalvernObject& target, const std::string& name = "Ping")
    {
        std::vector<std::string> ids;
        for (const EventTarget& entry : Targets(name))
            if (entry.targetId == target.GetId())
                for (const EventListener& listener : entry.listeners)
                    ids.push_back(listener.listenerId);
        return ids;
    }

    // Declared before the listeners, which hold a reference to it, so it is destroyed after them.
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<Listener>> listeners;
};

using Journal = std::vector<std::string>;
}

TEST(EventSystem, IsTheSystemNamedEventSystemWithARegistryOfAtLeastAHundredBuckets)
{
    EXPECT_EQ(EventSystem::GetInstance()->GetName(), "EventSystem");
    EXPECT_EQ(EventSystem::GetRegistry().max_load_factor(), 1.0f);
    EXPECT_GE(EventSystem::GetRegistry().bucket_count(), 100u);
}

TEST_F(Events, ConnectWithANullArgumentRecordsNothing)
{
    Thing target;
    Listener* listener = MakeListener("A");
    void (Listener::*none)(const NamedEvent*) = nullptr;
    EventSystem::Connect<NamedEvent>(nullptr, listener, "Ping", &Listener::OnNamed);
    // The listener type is spelled out because a bare nullptr has no type to deduce it from.
    EventSystem::Connect<NamedEvent, Listener>(&target, nullptr, "Ping", &Listener::OnNamed);
    EventSystem::Connect<NamedEvent>(&target, listener, "Ping", none);
    // A connection is recorded twice, in the listener's own list of names and in the registry; a
    // refused call must touch neither.
    EXPECT_TRUE(listener->listenedEvents.empty());
    EXPECT_TRUE(EventSystem::GetRegistry().empty());
}

TEST_F(Events, DuplicateConnectionsAreKeptAndAllListed)
{
    Thing target;
    Listener* a = Listen(&target, "A");
    EventSystem::Connect<NamedEvent>(&target, a, "Ping", &Listener::OnNamed);
    EventSystem::Connect<NamedEvent>(&target, a, "", &Listener::OnNamed); // the empty name is a key too
    EXPECT_EQ(a->listenedEvents, (Journal{"Ping", "Ping", ""}));
    EXPECT_TRUE(a->IsListeningTo(""));

    Ping(&target);
    EventSystem::Send(&target, new NamedEvent(""));
    // The doubled connection gives two entries for the single Ping, and the event with the empty
    // name gives the third.
    EXPECT_EQ(journal, (Journal{"A", "A", "A"}));
}

TEST_F(Events, SameNameWithTwoTypesReachesOnlyItsOwnHandlers)
{
    Thing space("Space");
    Listener* named = Listen(&space, "named", "PickedUpCard");
    // Equal names with different type hashes make two keys, so neither handler can be handed an
    // event of the other's type.
    EventSystem::Connect<CardTargetingEvent>(&space, named, "PickedUpCard", &Listener::OnTargeting);

    EventSystem::Send(&space, new NamedEvent("PickedUpCard"));
    EXPECT_EQ(journal, (Journal{"named"}));
    EventSystem::Send(&space, new CardTargetingEvent("PickedUpCard", 1));
    EXPECT_EQ(journal, (Journal{"named", "named card type 1"}));
    // Names are compared byte for byte.
    EventSystem::Send(&space, new NamedEvent("pickedUpCard"));
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(Events, TheStaticTypeChoosesTheHandlersAndTheEventLivesUntilTheLastReturns)
{
    Thing target;
    int alive = 0;
    Listen(&target, "A")->action = [&](const NamedEvent* event)
    {
        EXPECT_EQ(alive, 1);
        EXPECT_NE(dynamic_cast<const CountedEvent*>(event), nullptr) << "handlers see the very event sent";
    };
    Listen(&target, "B");

    // The explicit template argument files the event under NamedEvent, although the object is a
    // CountedEvent.
    EventSystem::Send<NamedEvent>(&target, new CountedEvent("Ping", alive));
    EXPECT_EQ(journal, (Journal{"A", "B"}));
    EXPECT_EQ(alive, 0);

    // Sent as its own type, it has its own key, which nobody connected.
    EventSystem::Send(&target, new CountedEvent("Ping", alive));
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_EQ(alive, 0);
}

TEST_F(Events, NothingToReceiveDeletesTheEventAndAddsNoKey)
{
    Thing target;
    Listen(&target, "A");
    const std::size_t keys = EventSystem::GetRegistry().size();
    int alive = 0;

    // Send owns the event from the call on, so each early way out has to delete it: no target, no
    // such key, no entry for the target. The null event at the end must simply be harmless.
    EventSystem::Send<NamedEvent>(nullptr, new CountedEvent("Ping", alive));
    EventSystem::Send<NamedEvent>(&target, new CountedEvent("Nobody", alive));
    Thing other;
    EventSystem::Send<NamedEvent>(&other, new CountedEvent("Ping", alive)); // a key, but not this target
    EventSystem::Send<NamedEvent>(&target, nullptr);

    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(journal.empty());
    // Looking up "Nobody" must not insert it, or names without listeners would pile up in the
    // registry.
    EXPECT_EQ(EventSystem::GetRegistry().size(), keys);
}

TEST_F(Events, AListenerOnTwoTargetsHearsOnlyTheTargetSentTo)
{
    // Both have the default name "Thing", so only their ids can tell the entries apart.
    Thing first, second;
    Listener* a = Listen(&first, "A");
    EventSystem::Connect<NamedEvent>(&second, a, "Ping", &Listener::OnNamed);
    Listen(&second, "B");
    EXPECT_EQ(TargetIds(), (Journal{first.GetId(), second.GetId()}));

    Ping(&second);
    EXPECT_EQ(journal, (Journal{"A", "B"}));
    Ping(&first);
    EXPECT_EQ(journal, (Journal{"A", "B", "A"}));
}

TEST_F(Events, AListenerDestroyedByAnEarlierHandlerIsNotCalledAndIsPruned)
{
    Thing target;
    Listener* a = Listen(&target, "A");
    Listener* b = Listen(&target, "B");
    Listener* c = Listen(&target, "C");
    // B dies after the walk has begun, so its life must be checked just before its turn, not once
    // at the start. Removing its entry must not make the walk skip C.
    a->action = [&](const NamedEvent*) { Destroy(b); };

    Ping(&target);
    EXPECT_EQ(journal, (Journal{"A", "C"}));
    EXPECT_EQ(ListenerIds(target), (Journal{a->GetId(), c->GetId()}));
}

TEST_F(Events, ADeadListenerStaysUntilASendReachesItsTarget)
{
    Thing first, second;
    Listen(&first, "A");
    Listener* gone = Listen(&second, "gone");
    const std::string goneId = gone->GetId();
    Ping(&second); // found alive once...
    Destroy(gone); // ...which must not outlive its destruction

    // Both targets share the key, with first ahead of second, so this send never looks at the
    // listeners of second.
    Ping(&first); // the walk stops at the first target
    EXPECT_EQ(ListenerIds(second), (Journal{goneId}));
    Ping(&second);
    EXPECT_TRUE(ListenerIds(second).empty());
    EXPECT_EQ(journal, (Journal{"gone", "A"}));
}

TEST_F(Events, DeadTargetsBeforeTheAddressedOneArePrunedThoseAfterItStay)
{
    auto before = std::make_unique<Thing>();
    Thing addressed;
    auto after = std::make_unique<Thing>();
    Thing unrelated;
    Listen(before.get(), "before");
    Listen(&addressed, "addressed");
    Listen(after.get(), "after");
    const std::string afterId = after->GetId();
    // The sender has no entry, so no listener is called, yet the walk passes all three targets.
    Ping(&unrelated); // every target found alive once
    before.reset();
    after.reset();

    Ping(&addressed);
    EXPECT_EQ(journal, (Journal{"addressed"}));
    // The list was before, addressed, after. The walk removes the first, delivers at the second
    // and stops there, leaving the third unseen although it is dead.
    EXPECT_EQ(TargetIds(), (Journal{addressed.GetId(), afterId}));

    // A target without an entry walks the whole list.
    Ping(&unrelated);
    EXPECT_EQ(TargetIds(), (Journal{addressed.GetId()}));
}

TEST_F(Events, ATargetDestroyedByAHandlerStillGetsItsOtherListeners)
{
    auto target = std::make_unique<Thing>();
    // From here on the pointer given to Send dangles, so reaching B must depend on the registry
    // entry and not on the target object.
    Listen(target.get(), "A")->action = [&](const NamedEvent*) { target.reset(); };
    Listen(target.get(), "B");
    Ping(target.get());
    EXPECT_EQ(journal, (Journal{"A", "B"}));
}

TEST_F(Events, ListenersConnectedDuringTheWalkAreCalledByTheSameWalk)
{
    Thing target;
    std::vector<std::unique_ptr<Thing>> others;
    Listen(&target, "A")->action = [&](const NamedEvent*)
    {
        if (journal.size() > 1)
            return;
        // Enough to move both lists in memory: the walk holds positions only.
        for (int i = 0; i < 40; ++i)
        {
            others.push_back(std::make_unique<Thing>());
            // These new targets lengthen the key's target list but are never sent to; the next
            // line lengthens the listener list being walked.
            Listen(others.back().get(), "other");
            Listen(&target, "new " + std::to_string(i));
        }
    };
    Listen(&target, "B");

    Ping(&target);
    // A and B plus the 40 added by A: the end of the list is looked up as the walk goes, not fixed
    // when it starts.
    ASSERT_EQ(journal.size(), 42u);
    EXPECT_EQ(journal[1], "B");
    EXPECT_EQ(journal[2], "new 0");
    EXPECT_EQ(journal[41], "new 39");
}

TEST_F(Events, ANestedSendSeesTheSameListAndPrunesNothing)
{
    auto doomed = std::make_unique<Thing>();
    Thing target;
    Listen(doomed.get(), "doomed");
    Listener* a = Listen(&target, "A");
    Listener* dead = Listen(&target, "dead");
    Listener* b = Listen(&target, "B");
    const std::string doomedId = doomed->GetId(), deadId = dead->GetId();
    Destroy(dead);

    Journal targetsInside, listenersInside;
    a->action = [&](const NamedEvent*)
    {
        if (journal.size() > 1)
            return;
        doomed.reset(); // dies before the addressed target, while the outer walk is past it
        // The outer walk stands at target position 1. Pruning doomed at position 0 here would
        // shift the addressed target to 0 and leave the outer walk pointing past it.
        Ping(&target);
        // Recorded inside the handler, because the outer walk prunes the dead listener as soon as
        // this returns.
        targetsInside = TargetIds();
        listenersInside = ListenerIds(target);
    };

    Ping(&target);
    // Outer A, nested A, nested B, then outer B.
    EXPECT_EQ(journal, (Journal{"A", "A", "B", "B"}));
    EXPECT_EQ(targetsInside, (Journal{doomedId, target.GetId()}));
    EXPECT_EQ(listenersInside, (Journal{a->GetId(), deadId, b->GetId()}));
    // The outer walk met the dead listener after the nested send had returned.
    EXPECT_EQ(ListenerIds(target), (Journal{a->GetId(), b->GetId()}));
    EXPECT_EQ(TargetIds(), (Journal{doomedId, target.GetId()}));

    // A new outermost walk starts from the front, meets doomed and removes it.
    Ping(&target);
    EXPECT_EQ(TargetIds(), (Journal{target.GetId()}));
}

TEST_F(Events, AThrowingHandlerPassesTheExceptionOutAndLeavesTheRegistryUsable)
{
    Thing target;
    int alive = 0;
    int calls = 0;
    Listen(&target, "A")->action = [&](const NamedEvent*)
    {
        ++calls;
        if (calls == 1)
            Ping(&target); // the throw comes out through a nested send and two handler calls
        if (calls == 2)
            throw std::runtime_error("handler failed");
    };
    Listen(&target, "B");

    EXPECT_THROW(EventSystem::Send<NamedEvent>(&target, new CountedEvent("Ping", alive)), std::runtime_error);
    // Only the outer event is counted; the nested one is a plain NamedEvent.
    EXPECT_EQ(alive, 0) << "the event is deleted on the way out";
    EXPECT_EQ(journal, (Journal{"A", "A"}));

    // Back at depth 0: the next send delivers and prunes again.
    Listener* dead = Listen(&target, "dead");
    Destroy(dead);
    Ping(&target);
    EXPECT_EQ(journal, (Journal{"A", "A", "A", "B"}));
    // A and B remain. Had the throw left the depth raised, this send would have passed for a
    // nested one and kept the dead listener, giving 3.
    EXPECT_EQ(ListenerIds(target).size(), 2u);
}

namespace
{
struct BaseListener : HalvernObject
{
    BaseListener() : HalvernObject("BaseListener") {}
    virtual void OnPing(const NamedEvent*) { heard = "base"; }
    std::string heard;
};

struct DerivedListener : BaseListener
{
    void OnPing(const NamedEvent*) override { heard = "derived"; }
};
}

TEST_F(Events, ADerivedListenerConnectsABaseHandlerAndVirtualHandlersDispatch)
{
    Thing target;
    DerivedListener listener;
    // The listener's type and the handler's class differ here; calling through the pointer to a
    // virtual member still picks the override.
    EventSystem::Connect<NamedEvent>(&target, &listener, "Ping", &BaseListener::OnPing);
    EXPECT_EQ(ListenerIds(target), (Journal{listener.GetId()}));
    Ping(&target);
    EXPECT_EQ(listener.heard, "derived");
}

TEST_F(Events, DeleteAllHandlersLeavesTheKeysAndCallsNothingAfterwards)
{
    Thing target;
    Listen(&target, "A");
    Listen(&target, "B", "Pong");
    const std::size_t keys = EventSystem::GetRegistry().size();

    EventSystem::DeleteAllHandlers();
    Ping(&target);
    EventSystem::Send(&target, new NamedEvent("Pong"));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(EventSystem::GetRegistry().size(), keys);
    // Targets would throw if the key were gone, so this shows a key that is kept with an empty
    // list.
    EXPECT_TRUE(Targets().empty());
}
