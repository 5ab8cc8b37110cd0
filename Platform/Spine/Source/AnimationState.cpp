/*
 * Plays queues of animations on numbered tracks and tells listeners what happens on them. A track
 * is a linked list of entries headed by the current one: adding appends to the list, updating
 * moves the head's clock forward and replaces the head when the next entry is due, and applying
 * poses a skeleton from the heads. Changes put notifications in a queue on the state, and the
 * public calls that queue them go on to deliver it. Entries that leave a track stay allocated
 * until that delivery is over, because queued notifications still point to them.
 */
#include "Internal.h"

#include <algorithm>
#include <cmath>

using namespace SpineLocal;

namespace
{

struct EntryImpl : spTrackEntry
{
    // Track time up to which events and completions were sent; below zero before the first update.
    float sentUpTo = -1.0f;
};

struct Notification
{
    spEventType type;
    EntryImpl* entry;
    // Set for SP_ANIMATION_EVENT alone. It points into the animation's event timeline, so the
    // animation must outlive the delivery.
    spEvent* event;
};

// Notifications are queued while the state changes and delivered when the outermost call that made
// them returns, so a listener may call back into the state (even dispose it) without breaking a loop.
struct StateImpl : spAnimationState
{
    // Head of each track, null where the track is empty.
    std::vector<spTrackEntry*> trackList;
    std::vector<Notification> queue;
    // Index of the next notification to send; unlike an iterator, it stays valid when a listener's
    // call makes the queue grow.
    std::size_t delivered = 0;
    bool delivering = false;
    bool disposeRequested = false;
    std::vector<EntryImpl*> ended; // entries whose dispose is queued; freed once delivered

    ~StateImpl()
    {
        // The track lists and ended never share an entry, since an entry is unlinked before it is
        // retired, so each is deleted once. No notifications go out from here.
        for (spTrackEntry* entry : trackList)
            while (entry)
            {
                spTrackEntry* next = entry->next;
                delete static_cast<EntryImpl*>(entry);
                entry = next;
            }
        for (EntryImpl* entry : ended)
            delete entry;
    }

    EntryImpl* Current(int track) const
    {
        return track >= 0 && static_cast<std::size_t>(track) < trackList.size()
                   ? static_cast<EntryImpl*>(trackList[static_cast<std::size_t>(track)])
                   : nullptr;
    }

    void Notify(spEventType type, EntryImpl* entry, spEvent* event = nullptr) { queue.push_back({type, entry, event}); }

    // Takes an entry already unlinked from its track, and clears its next, so callers must read
    // that first. The entry goes to ended instead of being deleted, since the queued notification
    // carries its pointer.
    void Retire(EntryImpl* entry)
    {
        entry->next = nullptr;
        Notify(SP_ANIMATION_DISPOSE, entry);
        ended.push_back(entry);
    }

    // Ends the current entry and discards what waits behind it.
    void ClearTrack(int track)
    {
        EntryImpl* current = Current(track);
        if (!current)
            return;
        // The slot is emptied but kept, so the other tracks keep their numbers.
        trackList[static_cast<std::size_t>(track)] = nullptr;
        EntryImpl* queued = static_cast<EntryImpl*>(current->next);
        // The current entry gets END and DISPOSE; those behind it never started and get DISPOSE
        // alone.
        Notify(SP_ANIMATION_END, current);
        Retire(current);
        while (queued)
        {
            EntryImpl* next = static_cast<EntryImpl*>(queued->next);
            Retire(queued);
            queued = next;
        }
    }

    // Sends the events and completions of the entry's track time up to time.
    void Advance(EntryImpl* e, float time)
    {
        // The window sent is open at from and closed at to, so successive calls do not send a
        // moment twice. The initial -1 lets an event at time 0 through. A time below from gives an
        // empty window.
        float from = e->sentUpTo, to = std::max(time, from);
        e->trackTime = std::max(time, e->trackTime);
        e->sentUpTo = to;
        const auto* animation = static_cast<const AnimationImpl*>(e->animation);
        const EventTimeline* events = animation->events;
        float duration = animation->duration;
        auto send = [&](float base, float low, float high) {
            if (!events)
                return;
            for (std::size_t k = 0; k < events->times.size(); ++k)
            {
                float at = base + events->times[k];
                if (at > low && at <= high)
                    Notify(SP_ANIMATION_EVENT, e, events->events[k].get());
            }
        };
        // An animation without length cannot be divided into loops, so it comes here even when
        // looping and completes once, as the window passes from -1 over 0.
        if (!e->loop || duration <= 0)
        {
            send(0, from, to);
            if (from < duration && duration <= to)
                Notify(SP_ANIMATION_COMPLETE, e);
            return;
        }
        // A long step sends the last hundred loops only.
        if ((to - from) / duration > 100)
            from = to - 100 * duration;
        // Walks the loops that the window touches. With duration 2, from 3.5 and to 6.2 it starts
        // at loop 1 (base 2), completes at 4 and 6, and stops at loop 4, whose base 8 lies past
        // 6.2. The clamp to 0 keeps the initial -1 from starting at loop -1, which would report a
        // completion at time 0.
        for (float loop = std::floor(std::max(from, 0.0f) / duration);; loop += 1)
        {
            float base = loop * duration;
            if (base > to)
                break;
            send(base, from, to);
            // Queued after this loop's events and before those of the next, so an event at the
            // very end still precedes the completion.
            if (base + duration > from && base + duration <= to)
                Notify(SP_ANIMATION_COMPLETE, e);
        }
    }

    void Update(float delta)
    {
        delta *= timeScale;
        if (!std::isfinite(delta) || delta < 0)
            return; // time only runs forward

        for (std::size_t track = 0; track < trackList.size(); ++track)
        {
            auto* e = static_cast<EntryImpl*>(trackList[track]);
            float remaining = delta; // seconds of the track's clock
            while (e)
            {
                float step = remaining * e->timeScale;
                // A handover sets delay to 0, so this countdown serves an entry added to an empty
                // track. With delay 0.1 and step 0.3 the delay falls to -0.2, and the 0.2 left
                // over is played at once.
                if (e->delay > 0)
                {
                    e->delay -= step;
                    if (e->delay > 0)
                        break;
                    step = -e->delay;
                    e->delay = 0;
                }
                auto* next = static_cast<EntryImpl*>(e->next);
                float end = e->trackTime + step;
                // For a queued entry, delay is a point on the track time of the entry ahead, not a
                // countdown.
                if (!next || end < next->delay)
                {
                    Advance(e, end);
                    break;
                }
                // The queued entry is due: the current one plays up to that point and hands over.
                float start = std::max(next->delay, e->trackTime);
                Advance(e, start);
                // Turns the unused track time back into the track's seconds, so that the next
                // entry can apply its own timeScale. With timeScale 2, trackTime 1.9, delta 0.3
                // and a handover at 2, end is 2.5 and 0.25 seconds pass on. A stopped entry passes
                // on nothing, which also avoids dividing by 0.
                remaining = e->timeScale != 0 ? (end - start) / e->timeScale : 0;
                trackList[track] = next;
                next->delay = 0;
                Notify(SP_ANIMATION_END, e);
                Retire(e);
                Notify(SP_ANIMATION_START, next);
                // Going round again lets one long update run through several short entries.
                e = next;
            }
        }
    }

    // Delivers the queued notifications; the outermost call frees what ended, and the state itself when
    // a listener disposed it.
    void Deliver()
    {
        // A call made from inside a listener stops here: its notifications are already queued, and
        // the loop that is running reaches them in order.
        if (delivering)
            return;
        delivering = true;
        while (delivered < queue.size() && !disposeRequested)
        {
            // Copied, because a listener can add to the queue and so move its storage.
            Notification n = queue[delivered++];
            if (n.entry->listener)
                n.entry->listener(this, n.type, n.entry, n.event);
            // The entry's listener may just have disposed the state, so the flag is read again.
            if (listener && !disposeRequested)
                listener(this, n.type, n.entry, n.event);
        }
        queue.clear();
        delivered = 0;
        delivering = false;
        if (disposeRequested)
        {
            // No member may be touched after this. The public functions therefore make Deliver
            // their last use of the state.
            delete this;
            return;
        }
        for (EntryImpl* entry : ended)
            delete entry;
        ended.clear();
    }
};

StateImpl* Impl(spAnimationState* state)
{
    return static_cast<StateImpl*>(state);
}

} // namespace

extern "C"
{

spAnimationState* spAnimationState_create(spAnimationStateData* data)
{
    if (!data)
        return nullptr;
    auto* state = new StateImpl();
    state->data = data;
    state->tracksCount = 0;
    state->tracks = nullptr;
    state->listener = nullptr;
    state->timeScale = 1;
    state->rendererObject = nullptr;
    state->userData = nullptr;
    return state;
}

void spAnimationState_dispose(spAnimationState* self)
{
    if (!self)
        return;
    StateImpl* state = Impl(self);
    if (state->delivering)
        state->disposeRequested = true; // freed when the delivery returns
    else
        delete state;
}

void spAnimationState_update(spAnimationState* self, float delta)
{
    if (!self)
        return;
    Impl(self)->Update(delta);
    Impl(self)->Deliver();
}

int spAnimationState_apply(spAnimationState* self, spSkeleton* skeleton)
{
    if (!self || !skeleton)
        return 0;
    StateImpl* state = Impl(self);
    bool playing = false;
    for (spTrackEntry* e : state->trackList)
        playing = playing || (e && e->delay <= 0);
    // With nothing playing, the skeleton keeps its present pose instead of falling back to the
    // setup pose.
    if (!playing)
        return 0;
    spSkeleton_setToSetupPose(skeleton);
    for (spTrackEntry* e : state->trackList)
    {
        if (!e || e->delay > 0)
            continue;
        const auto* animation = static_cast<const AnimationImpl*>(e->animation);
        float duration = animation->duration;
        // Looping wraps the time: 5 with duration 2 reads the timelines at 1. Otherwise the time
        // stops at duration, which holds the final pose.
        float time = e->loop && duration > 0 ? std::fmod(e->trackTime, duration) : std::min(e->trackTime, duration);
        for (const auto& timeline : animation->timelines)
            timeline->Apply(skeleton, time);
    }
    return 1;
}

spTrackEntry* spAnimationState_addAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop,
                                            float delay)
{
    if (!self || !animation || trackIndex < 0)
        return nullptr;
    StateImpl* state = Impl(self);
    if (state->trackList.size() <= static_cast<std::size_t>(trackIndex))
    {
        state->trackList.resize(static_cast<std::size_t>(trackIndex) + 1, nullptr);
        // The resize may have moved the storage, so the public view of it has to be set again.
        state->tracks = state->trackList.data();
        state->tracksCount = static_cast<int>(state->trackList.size());
    }
    auto* entry = new EntryImpl();
    entry->animation = animation;
    entry->next = nullptr;
    entry->trackIndex = trackIndex;
    entry->loop = loop != 0;
    entry->trackTime = 0;
    entry->timeScale = 1;
    entry->listener = nullptr;
    entry->rendererObject = nullptr;
    entry->userData = nullptr;

    spTrackEntry* last = state->Current(trackIndex);
    if (!last)
    {
        // On an empty track the delay counts down from now. START goes out at once, even if the
        // countdown has yet to run.
        entry->delay = delay > 0 ? delay : 0;
        state->trackList[static_cast<std::size_t>(trackIndex)] = entry;
        state->Notify(SP_ANIMATION_START, entry);
        state->Deliver();
        return entry;
    }
    while (last->next)
        last = last->next;
    last->next = entry;
    // Positive: that far into the entry ahead. Otherwise counted back from where the entry ahead ends
    // (or, looping, completes its next loop).
    if (delay <= 0)
    {
        // With duration 2 and the entry ahead at 5, a looping one gives 2 * (2 + 1) = 6, so a
        // delay of -0.5 becomes 5.5; one that does not loop gives max(2, 5) = 5 before the delay
        // is added. A point already past is raised to the current track time by Update.
        float duration = last->animation->duration;
        if (duration <= 0)
            delay += last->trackTime;
        else if (last->loop)
            delay += duration * (std::floor(last->trackTime / duration) + 1);
        else
            delay += std::max(duration, last->trackTime);
    }
    entry->delay = delay;
    return entry;
}

spTrackEntry* spAnimationState_addAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop, float delay)
{
    if (!self)
        return nullptr;
    spAnimation* animation = spSkeletonData_findAnimation(self->data->skeletonData, animationName);
    return spAnimationState_addAnimation(self, trackIndex, animation, loop, delay);
}

spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop)
{
    if (!self)
        return nullptr;
    spAnimation* animation = spSkeletonData_findAnimation(self->data->skeletonData, animationName);
    // Tested before the track is cleared, so an unknown name leaves what is playing alone.
    if (!animation || trackIndex < 0)
        return nullptr;
    StateImpl* state = Impl(self);
    bool delivering = state->delivering;
    state->delivering = true; // one delivery for the end and the start
    state->ClearTrack(trackIndex);
    spTrackEntry* entry = spAnimationState_addAnimation(self, trackIndex, animation, loop, 0);
    // Restores the former value, not false: when a listener makes this call, the outer loop must
    // stay in charge of the delivery.
    state->delivering = delivering;
    state->Deliver();
    return entry;
}

spTrackEntry* spAnimationState_getCurrent(spAnimationState* self, int trackIndex)
{
    return self ? Impl(self)->Current(trackIndex) : nullptr;
}

void spAnimationState_clearTracks(spAnimationState* self)
{
    if (!self)
        return;
    StateImpl* state = Impl(self);
    for (std::size_t track = 0; track < state->trackList.size(); ++track)
        state->ClearTrack(static_cast<int>(track));
    state->Deliver();
}

void spAnimationState_clearTrack(spAnimationState* self, int trackIndex)
{
    if (!self)
        return;
    Impl(self)->ClearTrack(trackIndex);
    Impl(self)->Deliver();
}

void spAnimationState_clearListenerNotifications(spAnimationState* self)
{
    if (!self)
        return;
    StateImpl* state = Impl(self);
    // Cutting at delivered keeps that index valid while a delivery is running. Entries whose
    // DISPOSE is dropped are still freed, because ended is left as it is.
    state->queue.resize(state->delivered);
}

void spAnimationState_disposeStatics(void)
{
    // The runtime keeps nothing shared between states.
}
}
