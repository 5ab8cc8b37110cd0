#include "EventSystem.h"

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

void EventSystem::DeleteAllHandlers()
{
    for (auto& [key, targets] : GetRegistry())
        targets.clear();
}

}
