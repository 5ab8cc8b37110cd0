#include "EventSystem.h"

#include "Component.h"
#include "GameObject.h"
#include "Logger.h"
#include "Space.h"

#include <cmath>

namespace Halvern
{

EventSystem* EventSystem::GetInstance()
{
    static EventSystem instance;
    return &instance;
}

EventSystem::EventSystem() : HalvernObject("EventSystem") {}

EventRegistry EventSystem::MakeRegistry()
{
    EventRegistry registry;
    registry.max_load_factor(1.0f);
    registry.rehash(100);
    return registry;
}

void EventSystem::Deliver(std::vector<EventTarget>& targets, std::size_t at, const Event* event)
{
    // Restores the depth however the handler leaves.
    struct DepthGuard
    {
        DepthGuard() { ++sendDepth; }
        ~DepthGuard() { --sendDepth; }
    };

    // The lengths are read at every step: handlers may append listeners (called by
    // this same walk) or targets, and either may move the lists.
    for (std::size_t i = 0; at < targets.size() && i < targets[at].listeners.size();)
    {
        std::vector<EventListener>& listeners = targets[at].listeners;
        if (IsAlive(listeners[i], listeners[i].listenerId))
        {
            EventHandlerBase* handler = listeners[i].handler.get();
            DepthGuard guard;
            handler->Call(event);
            ++i;
        }
        else if (sendDepth > 0)
        {
            ++i;
        }
        else
        {
            listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

namespace
{
// The space whose time a delayed send to target runs in: the target itself, the
// space of a top-level object, or that of a component's object; else none.
const Space* SpaceOfTarget(HalvernObject* target)
{
    if (const Space* space = dynamic_cast<const Space*>(target))
        return space;
    if (const GameObject* object = dynamic_cast<const GameObject*>(target))
        return dynamic_cast<const Space*>(object->parent);
    if (const Component* component = dynamic_cast<const Component*>(target))
        if (const GameObject* owner = component->GetOwner())
            return dynamic_cast<const Space*>(owner->parent);
    return nullptr;
}
} // namespace

std::string EventSystem::QueueDelayed(HalvernObject* target, std::unique_ptr<DelayedEventSenderBase> sender,
                                      float delaySeconds)
{
    if (std::isnan(delaySeconds))
    {
        HV_LOG(Logger::ERROR, "A delayed event to \"", target->GetName(), "\" has no valid delay; it is sent at once.");
        sender->Send(target);
        return std::string();
    }
    DelayedEvent record;
    record.period = delaySeconds;
    record.remaining = delaySeconds;
    record.targetId = target->GetId();
    record.handle = record.targetId + "_C";
    record.sender = std::move(sender);
    if (const Space* space = SpaceOfTarget(target))
        record.spaceId = space->GetId();
    std::vector<DelayedEvent>& queue = GetInstance()->delayedEvents;
    queue.push_back(std::move(record));
    return queue.back().handle;
}

void EventSystem::Update(float dt)
{
    // By position, with the length read at every step: handlers append records,
    // which this same pass reaches.
    for (std::size_t i = 0; i < delayedEvents.size();)
    {
        float step = dt;
        if (!delayedEvents[i].spaceId.empty())
        {
            const Space* space = dynamic_cast<const Space*>(HalvernObject::FindById(delayedEvents[i].spaceId));
            if (space == nullptr)
            {
                delayedEvents.erase(delayedEvents.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // A paused space holds back its record and every later one this frame.
            if (space->timeSpace.paused)
                return;
            step = dt * space->timeSpace.timeScale;
        }

        DelayedEvent& record = delayedEvents[i];
        record.remaining -= step;
        if (record.remaining > 0.0f)
        {
            record.started = true;
            ++i;
            continue;
        }
        if (!record.started)
        {
            // Fell due in its first pass: delivered in the next, and nothing after
            // it advances in this one.
            record.started = true;
            return;
        }

        // Every record makes one send. It is taken out before the send, so a
        // throwing handler cannot leave it behind to be sent again.
        std::unique_ptr<DelayedEventSenderBase> sender = std::move(record.sender);
        const std::string targetId = std::move(record.targetId);
        delayedEvents.erase(delayedEvents.begin() + static_cast<std::ptrdiff_t>(i));
        if (HalvernObject* target = HalvernObject::FindById(targetId))
            if (sender)
                sender->Send(target);
    }
}

void EventSystem::Shutdown()
{
    delayedEvents.clear();
}

void EventSystem::DeleteAllHandlers()
{
    for (auto& [key, targets] : GetRegistry())
        targets.clear();
}

}
