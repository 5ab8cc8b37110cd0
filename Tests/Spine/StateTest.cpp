/*
 * Plays small animations through the animation state and checks when entries start, complete, end
 * and are dropped, and what pose they leave on the skeleton. The fixture's listener writes each
 * notification to a log; a test adds entries, moves time on with update and compares what Take
 * returns. Update alone moves time and sends notifications, while the pose changes only on apply.
 */
#include "SpineFixture.h"

#include <cmath>
#include <functional>
#include <string>

using namespace Halvern::Testing;

namespace
{

// Records every notification as "<type> <animation>" ("event <name>" for events).
class State : public SpineTest
{
protected:
    void SetUp() override
    {
        SpineTest::SetUp();
        // The animations "a" and "e" last 1 second and "b" lasts 2. Rotation keys are added to the
        // bone's setup rotation of 5, so "a" at 0.5 gives 5 + 45 = 50 and "b" at 1 gives 5 + 10 =
        // 15.
        data = Data(Json(R"({
            'bones': [ { 'name': 'root', 'rotation': 5 } ],
            'slots': [ { 'name': 's', 'bone': 'root', 'attachment': 'a' } ],
            'skins': [ { 'name': 'default', 'attachments': { 's': { 'a': { 'width': 1, 'height': 1 }, 'b': { 'width': 1, 'height': 1 } } } } ],
            'events': { 'beat': {} },
            'animations': {
                'a': { 'bones': { 'root': { 'rotate': [ { 'angle': 0 }, { 'time': 1, 'angle': 90 } ] } } },
                'b': { 'bones': { 'root': { 'rotate': [ { 'angle': 0 }, { 'time': 2, 'angle': 20 } ] } },
                       'slots': { 's': { 'attachment': [ { 'name': 'b' } ] } } },
                'e': { 'events': [ { 'time': 0.5, 'name': 'beat' } ], 'bones': { 'root': { 'rotate': [ { 'time': 1 } ] } } }
            }
        })"));
        ASSERT_NE(data, nullptr);
        skeleton = spSkeleton_create(data);
        stateData = spAnimationStateData_create(data);
        state = spAnimationState_create(stateData);
        ASSERT_NE(state, nullptr);
        // The listener is a plain function pointer and cannot capture anything, so it finds the
        // fixture through this field.
        state->rendererObject = this;
        state->listener = [](spAnimationState* s, spEventType type, spTrackEntry* entry, spEvent* event) {
            auto* self = static_cast<State*>(s->rendererObject);
            // Indexed by the event type, so the order must match the values of spEventType.
            static const char* names[] = {"start", "interrupt", "end", "complete", "dispose", "event"};
            // Logged before onNotify runs, since that callback may dispose the state and the entry
            // with it.
            self->log.push_back(std::string(names[type]) + " " + (event ? event->data->name : entry->animation->name));
            if (self->onNotify)
                self->onNotify(s, type, entry);
        };
    }

    void TearDown() override
    {
        // Tests that dispose the state themselves set it to null so that it is not freed a second
        // time here.
        if (state)
            spAnimationState_dispose(state);
        spAnimationStateData_dispose(stateData);
        spSkeleton_dispose(skeleton);
        // Comes last because it frees the skeleton data that the objects above were made from.
        SpineTest::TearDown();
    }

    // Uses track 1, which leaves track 0 empty.
    spTrackEntry* Add(const char* name, bool loop, float delay = 0)
    {
        return spAnimationState_addAnimationByName(state, 1, name, loop, delay);
    }

    // Empties the log as well, so each check sees only what was sent since the one before.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    const char* Playing() const
    {
        spTrackEntry* entry = spAnimationState_getCurrent(state, 1);
        return entry ? entry->animation->name : "";
    }

    using Log = std::vector<std::string>;
    spSkeletonData* data = nullptr;
    spSkeleton* skeleton = nullptr;
    spAnimationStateData* stateData = nullptr;
    spAnimationState* state = nullptr;
    Log log;
    std::function<void(spAnimationState*, spEventType, spTrackEntry*)> onNotify;
};

TEST_F(State, CreatingFromNothingGivesNothing)
{
    EXPECT_EQ(spSkeleton_create(nullptr), nullptr);
    EXPECT_EQ(spAnimationState_create(nullptr), nullptr);
    EXPECT_EQ(spAnimationStateData_create(nullptr), nullptr);
    EXPECT_EQ(Add("missing", true), nullptr);
    EXPECT_EQ(spAnimationState_addAnimationByName(state, -1, "a", 1, 0), nullptr);
    EXPECT_TRUE(Take().empty());
    spAnimationState_disposeStatics();
    spAnimationState_disposeStatics();
}

TEST_F(State, AddingToAnEmptyTrackStartsAtOnceAndTheOtherTracksStayEmpty)
{
    spTrackEntry* entry = Add("a", true);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Take(), Log{"start a"});
    // Using index 1 makes the track array two long, with null at place 0, so code that walks the
    // tracks must expect gaps.
    ASSERT_EQ(state->tracksCount, 2);
    EXPECT_EQ(state->tracks[0], nullptr);
    EXPECT_EQ(state->tracks[1], entry);
    EXPECT_EQ(entry->trackIndex, 1);
    // As the engine poses after adding: update by nothing, apply, world transform.
    spAnimationState_update(state, 0);
    EXPECT_EQ(spAnimationState_apply(state, skeleton), 1);
    spSkeleton_updateWorldTransform(skeleton);
    EXPECT_FLOAT_EQ(skeleton->root->rotation, 5);
    spAnimationState_update(state, 0.5f);
    spAnimationState_apply(state, skeleton);
    EXPECT_FLOAT_EQ(skeleton->root->rotation, 50);
}

TEST_F(State, AQueuedEntryStartsWhereItsDelayPutsIt)
{
    struct Case
    {
        const char* what;
        bool loop;    // the entry ahead
        float played; // by the entry ahead when the second is queued
        float delay;
        float startsAt; // in the track time of the entry ahead
    };
    const Case cases[] = {
        {"behind a loop: when the loop next completes", true, 0, 0, 1},
        {"behind a loop played 2.5 times its length: at 3", true, 2.5f, 0, 3},
        {"behind a loop, negative: that long before the next completion", true, 0.2f, -0.5f, 0.5f},
        {"behind a non-looping entry: at its end", false, 0, 0, 1},
        {"behind a non-looping entry, negative: that long before its end", false, 0, -0.25f, 0.75f},
        {"positive: that far into the entry ahead", false, 0, 0.3f, 0.3f},
        {"positive, behind a loop: past its first loop", true, 0, 1.5f, 1.5f},
        {"behind a finished non-looping entry: at the next update", false, 1.5f, 0, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        spAnimationState_clearTracks(state);
        Add("a", c.loop);
        spAnimationState_update(state, c.played);
        Take();
        spTrackEntry* second = Add("b", false, c.delay);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(Take().empty());
        // In the last row the start is already reached (1.5 - 1.5 = 0), so an update by zero must
        // be enough to switch.
        if (c.startsAt - c.played > 0.01f)
        {
            spAnimationState_update(state, c.startsAt - c.played - 0.01f);
            EXPECT_STREQ(Playing(), "a");
            spAnimationState_update(state, 0.02f);
        }
        else
            spAnimationState_update(state, 0);
        EXPECT_STREQ(Playing(), "b");
        EXPECT_NEAR(second->trackTime, c.startsAt - c.played > 0.01f ? 0.01f : 0.0f, 1e-4f);
        Log got = Take();
        ASSERT_GE(got.size(), 3u);
        // Only the last three are compared, as "complete a" may come before them; the size check
        // above keeps the iterators in range.
        EXPECT_EQ(Log(got.end() - 3, got.end()), (Log{"end a", "dispose a", "start b"}));
    }
}

TEST_F(State, EachQueuedEntryWaitsForTheOneAheadOfIt)
{
    Add("a", false);
    Add("b", false);
    Add("a", true);
    Take();
    // Time left over passes to the next entry: 1.5 ends "a" at 1 and puts "b" at 0.5. Two more
    // seconds take "b" past its end at 2 and leave 0.5 for the last entry.
    spAnimationState_update(state, 1.5f);
    EXPECT_STREQ(Playing(), "b");
    EXPECT_EQ(Take(), (Log{"complete a", "end a", "dispose a", "start b"}));
    spAnimationState_update(state, 2);
    EXPECT_STREQ(Playing(), "a");
    EXPECT_EQ(Take(), (Log{"complete b", "end b", "dispose b", "start a"}));
    EXPECT_NEAR(spAnimationState_getCurrent(state, 1)->trackTime, 0.5f, 1e-4f);
}

TEST_F(State, UpdatesAreScaledByTheTimeScaleAndZeroFreezes)
{
    spTrackEntry* entry = Add("a", true);
    state->timeScale = 0.5f;
    spAnimationState_update(state, 1);
    EXPECT_FLOAT_EQ(entry->trackTime, 0.5f);
    state->timeScale = 0;
    Take();
    spAnimationState_update(state, 10);
    EXPECT_FLOAT_EQ(entry->trackTime, 0.5f);
    EXPECT_TRUE(Take().empty());
    state->timeScale = 2;
    // Time never runs back, nor becomes not-a-number.
    spAnimationState_update(state, -1);
    spAnimationState_update(state, std::nanf(""));
    EXPECT_FLOAT_EQ(entry->trackTime, 0.5f);
    // Half a second at scale 2 adds 1, from 0.5 to 1.5, and so passes the loop's end at 1 once.
    spAnimationState_update(state, 0.5f);
    EXPECT_FLOAT_EQ(entry->trackTime, 1.5f);
    EXPECT_EQ(Take(), Log{"complete a"});
}

TEST_F(State, ANonLoopingEntryWithNothingBehindHoldsItsLastPose)
{
    Add("a", false);
    spAnimationState_update(state, 0.5f);
    Take();
    spAnimationState_update(state, 4);
    EXPECT_EQ(Take(), Log{"complete a"}); // no end: it stays current
    EXPECT_STREQ(Playing(), "a");
    spAnimationState_update(state, 4);
    EXPECT_TRUE(Take().empty());
    spAnimationState_apply(state, skeleton);
    // The track time is 8.5 by now, but the pose stays at the last key: 5 + 90.
    EXPECT_FLOAT_EQ(skeleton->root->rotation, 95);
}

TEST_F(State, LoopsCompleteAndSendTheirEventsEveryTime)
{
    Add("e", true);
    Take();
    // From 0 to 1.6 the update passes the event at 0.5, the loop's end at 1 and the event again at
    // 1.5, and reports them in that order.
    spAnimationState_update(state, 1.6f);
    EXPECT_EQ(Take(), (Log{"event beat", "complete e", "event beat"}));
}

TEST_F(State, ApplyStartsFromTheSetupPoseAndLeavesTheSkeletonAloneWithNothingPlaying)
{
    Add("b", true);
    spAnimationState_update(state, 1);
    spAnimationState_apply(state, skeleton);
    EXPECT_FLOAT_EQ(skeleton->root->rotation, 15);
    EXPECT_STREQ(skeleton->slots[0]->attachment->name, "b");
    skeleton->root->scaleX = 3; // undone by the next apply
    spAnimationState_apply(state, skeleton);
    EXPECT_FLOAT_EQ(skeleton->root->scaleX, 1);

    spAnimationState_clearTracks(state);
    skeleton->root->scaleX = 3;
    EXPECT_EQ(spAnimationState_apply(state, skeleton), 0);
    EXPECT_FLOAT_EQ(skeleton->root->rotation, 15); // the pose stays
    EXPECT_FLOAT_EQ(skeleton->root->scaleX, 3);
    EXPECT_STREQ(skeleton->slots[0]->attachment->name, "b");
}

TEST_F(State, ClearingTheTracksEndsTheCurrentEntryAndDropsTheQueueAtOnce)
{
    Add("a", true);
    Add("b", false);
    Take();
    spAnimationState_clearTracks(state);
    // "b" was still waiting, so it is disposed without a start or an end.
    EXPECT_EQ(Take(), (Log{"end a", "dispose a", "dispose b"}));
    EXPECT_STREQ(Playing(), "");
    spAnimationState_update(state, 5);
    EXPECT_TRUE(Take().empty());
    // The ship's hit: clear, the hit at once, the idle loop after it.
    Add("b", false);
    Add("a", true);
    spAnimationState_update(state, 2.25f);
    EXPECT_EQ(Take(), (Log{"start b", "complete b", "end b", "dispose b", "start a"}));
    EXPECT_NEAR(spAnimationState_getCurrent(state, 1)->trackTime, 0.25f, 1e-4f);
}

TEST_F(State, ListenersMayQueueClearAndDisposeFromANotification)
{
    // On the end of "a": queue "b" behind whatever now plays.
    onNotify = [&](spAnimationState* s, spEventType type, spTrackEntry* entry) {
        if (type == SP_ANIMATION_END && std::string(entry->animation->name) == "a")
            spAnimationState_addAnimationByName(s, 1, "b", 0, 0);
    };
    Add("a", false);
    spAnimationState_setAnimationByName(state, 1, "e", 1);
    // "b" is queued during the end of "a", before "start e" is sent, and still has to land behind
    // "e" and not in its place.
    EXPECT_EQ(Take(), (Log{"start a", "end a", "dispose a", "start e"}));
    EXPECT_NE(spAnimationState_getCurrent(state, 1)->next, nullptr);

    // Disposing from inside: nothing after, nothing freed twice.
    onNotify = [&](spAnimationState* s, spEventType type, spTrackEntry*) {
        if (type == SP_ANIMATION_EVENT)
        {
            spAnimationState_dispose(s);
            // Tells TearDown that the state is already gone.
            state = nullptr;
        }
    };
    spAnimationState_update(state, 0.75f);
    EXPECT_EQ(state, nullptr);
    // The entry playing and the queued "b" are both freed without an end or dispose notification.
    EXPECT_EQ(Take(), Log{"event beat"});
}

TEST_F(State, NothingIsNotifiedOnceTheStateIsDisposed)
{
    Add("a", true);
    Add("b", true);
    spAnimationState_clearListenerNotifications(state);
    Take();
    // Unlike clearing the tracks, disposing the state reports neither the current nor the queued
    // entry.
    spAnimationState_dispose(state);
    state = nullptr;
    EXPECT_TRUE(Take().empty());
}

} // namespace
