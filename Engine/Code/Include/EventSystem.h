#pragma once

#include "Event.h"
#include "EventKey.h"
#include "HalvernObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Halvern
{

struct EventTarget;

// Per name and type, the targets in the order each got its first listener.
using EventRegistry = std::unordered_map<EventKey, std::vector<EventTarget>, EventKeyHash, EventKeyEqual>;

// Connects handlers by event name and type on a target object and delivers events.
// Targets and listeners are held by object id, so dead objects cost nothing until a
// send meets them and drops their handlers.
class EventSystem : public HalvernObject
{
public:
    class EventHandlerBase
    {
    public:
        virtual void Call(const Event* event) = 0;
        virtual ~EventHandlerBase() = default;
    };

    template <typename T>
    class EventHandler : public EventHandlerBase
    {
    public:
        explicit EventHandler(std::function<void(const T*)> callable) : callable(std::move(callable)) {}

        void Call(const Event* event) override
        {
            // Sends look up with the same T they were filed under, so the test always
            // passes; the exact type, by far the most common, skips the full cast.
            if (!event)
                return;
            if (typeid(*event) == typeid(T))
                callable(static_cast<const T*>(event));
            else if (const T* typed = dynamic_cast<const T*>(event))
                callable(typed);
        }

        std::function<void(const T*)> callable;
    };

    // Holds the event of one delayed send.
    class DelayedEventSenderBase
    {
    public:
        // Sends a copy of the held event to target now; the held event stays.
        virtual void Send(HalvernObject* target) = 0;
        virtual ~DelayedEventSenderBase() = default;
    };

    template <typename T>
    class DelayedEventSender : public DelayedEventSenderBase
    {
    public:
        explicit DelayedEventSender(T* event) : event(event) {}

        void Send(HalvernObject* target) override { EventSystem::Send<T>(target, new T(*event)); }

        std::unique_ptr<T> event;
    };

    // One queued send, counted in the time of the target's space.
    struct DelayedEvent
    {
        // The delay it was queued with, in seconds.
        float period = 0.0f;
        // Seconds left until it falls due; the record then makes its one send.
        float remaining = 0.0f;
        // The target's id followed by "_C".
        std::string handle;
        // Set by the first pass that advances the record; a record is never
        // delivered by that pass.
        bool started = false;
        std::string targetId;
        std::unique_ptr<DelayedEventSenderBase> sender;
        // The space whose time the record runs in, by id (empty: none); it may go first.
        std::string spaceId;
    };

    static EventSystem* GetInstance();
    // Built on the first call; inline, as every send asks for it.
    static EventRegistry& GetRegistry()
    {
        static EventRegistry registry = MakeRegistry();
        return registry;
    }

    // Calls listener->*callback for every T named eventName sent to target. The listener's
    // class comes from the callback, so a derived object can connect a base-class handler.
    // A null target, listener or callback records nothing.
    template <typename T, typename L>
    static void Connect(HalvernObject* target, std::type_identity_t<L>* listener, const std::string& eventName,
                        void (L::*callback)(const T*));

    // Delivers event at once to the live listeners connected under its name and T on
    // target, in connection order, then deletes it. Takes ownership of event.
    template <typename T>
    static void Send(HalvernObject* target, T* event);

    // Sends event to target after delaySeconds in the time of the target's space:
    // scaled by its time scale and held while it is paused. A delay of exactly 0
    // sends at once. Takes ownership of event. Returns the record's handle, or an
    // empty string when nothing was queued.
    template <typename T>
    static std::string SendDelayed(HalvernObject* target, T* event, float delaySeconds);

    // Advances the delayed queue by the frame time and delivers what falls due.
    void Update(float dt) override;
    // Deletes every queued record with its event; nothing queued is delivered.
    void Shutdown() override;

    const std::vector<DelayedEvent>& GetDelayedEvents() const { return delayedEvents; }

    // Deletes every handler still held; the keys stay. Run once at the very end.
    static void DeleteAllHandlers();

    // Whether the listener holds a handler for the T named eventName sent to target.
    template <typename T>
    static bool IsConnected(const HalvernObject* target, const HalvernObject* listener, const std::string& eventName);

    // The run-time type hash of T, computed once: hash_code hashes the type's name.
    template <typename T>
    static std::uint64_t TypeHash()
    {
        static const std::uint64_t hash = static_cast<std::uint64_t>(typeid(T).hash_code());
        return hash;
    }

private:
    EventSystem();

    static EventRegistry MakeRegistry();
    // The liveness test of a send: nothing destroyed since the entry was last seen
    // alive means it still is; otherwise the object registry decides.
    template <typename Entry>
    static bool IsAlive(Entry& entry, const std::string& id);
    static void Deliver(std::vector<EventTarget>& targets, std::size_t at, const Event* event);
    // Fills in the record's target, handle and space, and appends it; returns the handle.
    static std::string QueueDelayed(HalvernObject* target, std::unique_ptr<DelayedEventSenderBase> sender,
                                    float delaySeconds);

    std::vector<DelayedEvent> delayedEvents;

    // Sends running one inside another; only the outermost one removes dead entries,
    // so positions held by the walks below it stay valid.
    static inline int sendDepth = 0;
};

struct EventListener
{
    std::string listenerId;
    std::unique_ptr<EventSystem::EventHandlerBase> handler;
    // HalvernObject::DestroyedCount when the listener was last known alive.
    std::uint64_t aliveAt = 0;
};

struct EventTarget
{
    std::string targetId;
    std::vector<EventListener> listeners;
    // HalvernObject::DestroyedCount when the target was last known alive.
    std::uint64_t aliveAt = 0;
};

template <typename Entry>
bool EventSystem::IsAlive(Entry& entry, const std::string& id)
{
    const std::uint64_t now = HalvernObject::DestroyedCount();
    if (entry.aliveAt == now)
        return true;
    if (!HalvernObject::FindById(id))
        return false;
    entry.aliveAt = now;
    return true;
}

template <typename T, typename L>
void EventSystem::Connect(HalvernObject* target, std::type_identity_t<L>* listener, const std::string& eventName,
                          void (L::*callback)(const T*))
{
    static_assert(std::is_base_of_v<Event, T>, "events derive from Event");
    static_assert(std::is_base_of_v<HalvernObject, L>, "listeners are HalvernObjects");
    if (!target || !listener || !callback)
        return;
    listener->listenedEvents.push_back(eventName);

    std::vector<EventTarget>& targets = GetRegistry()[EventKey{eventName, TypeHash<T>()}];
    EventTarget* entry = nullptr;
    for (EventTarget& candidate : targets)
        if (candidate.targetId == target->GetId())
        {
            entry = &candidate;
            break;
        }
    const std::uint64_t now = HalvernObject::DestroyedCount();
    if (!entry)
        entry = &targets.emplace_back(EventTarget{target->GetId(), {}, now});

    auto handler =
        std::make_unique<EventHandler<T>>([listener, callback](const T* event) { (listener->*callback)(event); });
    entry->listeners.push_back(EventListener{listener->GetId(), std::move(handler), now});
}

template <typename T>
bool EventSystem::IsConnected(const HalvernObject* target, const HalvernObject* listener, const std::string& eventName)
{
    if (!target || !listener)
        return false;
    const EventRegistry& registry = GetRegistry();
    const auto found = registry.find(EventKey{eventName, TypeHash<T>()});
    if (found == registry.end())
        return false;
    for (const EventTarget& entry : found->second)
        if (entry.targetId == target->GetId())
            for (const EventListener& held : entry.listeners)
                if (held.listenerId == listener->GetId() && held.handler)
                    return true;
    return false;
}

template <typename T>
std::string EventSystem::SendDelayed(HalvernObject* target, T* event, float delaySeconds)
{
    static_assert(std::is_base_of_v<Event, T>, "events derive from Event");
    std::unique_ptr<T> owned(event);
    if (!target || !owned)
        return std::string();
    if (delaySeconds == 0.0f)
    {
        // Even into a paused space.
        Send<T>(target, new T(*owned));
        return std::string();
    }
    return QueueDelayed(target, std::make_unique<DelayedEventSender<T>>(owned.release()), delaySeconds);
}

template <typename T>
void EventSystem::Send(HalvernObject* target, T* event)
{
    static_assert(std::is_base_of_v<Event, T>, "events derive from Event");
    // Owned from here on, so a throwing handler cannot leak it.
    std::unique_ptr<T> owned(event);
    if (!target || !owned)
        return;

    EventRegistry& registry = GetRegistry();
    auto found = registry.find(EventKeyView{owned->name, TypeHash<T>()});
    if (found == registry.end())
        return;
    // Only read before the first handler runs (one may destroy the target), so no copy.
    const std::string& targetId = target->GetId();

    // By position, never by reference: a nested Connect may grow the list.
    std::vector<EventTarget>& targets = found->second;
    for (std::size_t i = 0; i < targets.size();)
    {
        if (targets[i].targetId == targetId)
        {
            Deliver(targets, i, owned.get());
            return;
        }
        if (IsAlive(targets[i], targets[i].targetId) || sendDepth > 0)
            ++i;
        else
            targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}
