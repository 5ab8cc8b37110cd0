/*
 * Relays one event into a configured list of others. Init connects SendEvents to the object and
 * the space, and SendEvents walks the three parallel lists by index, choosing a target and a delay
 * for each name. Sends without a delay can lead back into SendEvents, so a nesting count shared by
 * all instances bounds such chains, even when they run through several components.
 */
#include "SendEventsOnEvent.h"

#include "EventSystem.h"
#include "Logger.h"
#include "SpaceLookup.h"

namespace Halvern
{

SendEventsOnEvent::SendEventsOnEvent() : Component("SendEventsOnEvent")
{
    RegisterFields();
}

SendEventsOnEvent::SendEventsOnEvent(const SendEventsOnEvent& other)
    : Component(other), listenEvent(other.listenEvent), onInit(other.onInit), sendEvents(other.sendEvents),
      sendDelays(other.sendDelays), sendsToObject(other.sendsToObject)
{
    RegisterFields();
}

SendEventsOnEvent::~SendEventsOnEvent() = default;

void SendEventsOnEvent::RegisterFields()
{
    AddField("listenEvent", &listenEvent);
    AddField("onInit", &onInit);
    AddField("sendEvents", &sendEvents);
    AddField("sendDelays", &sendDelays);
    AddField("sendsToObject", &sendsToObject);
}

Component* SendEventsOnEvent::Clone() const
{
    return new SendEventsOnEvent(*this);
}

void SendEventsOnEvent::Init()
{
    EventSystem::Connect(GetOwner(), this, listenEvent, &SendEventsOnEvent::SendEvents);
    EventSystem::Connect(SpaceOf(this), this, listenEvent, &SendEventsOnEvent::SendEvents);
    // Runs after the connections are made, so this first round can already be heard by this
    // component itself.
    if (onInit)
        SendEvents();
}

void SendEventsOnEvent::SendEvents(const NamedEvent*)
{
    if (nesting >= kMaxNesting)
    {
        HV_LOG(Logger::ERROR, "SendEventsOnEvent on \"", GetOwner() ? GetOwner()->GetName() : std::string(), "\": \"",
               listenEvent, "\" set off its own sending ", kMaxNesting, " times over at once; the chain is stopped.");
        return;
    }
    // The destructor lowers the count on any way out of the function, including an exception from
    // a handler; a missed decrement would use up the limit for all instances.
    struct Nested
    {
        Nested() { ++nesting; }
        ~Nested() { --nesting; }
    } nested;

    // Copies: a handler below may change this component's lists or remove it.
    const std::vector<std::string> names = sendEvents;
    const std::vector<float> delays = sendDelays;
    const std::vector<int> toObject = sendsToObject;
    GameObject* owner = GetOwner();
    HalvernObject* space = SpaceOf(this);
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // A sendsToObject list shorter than the names is allowed: entries past its end go to the
        // space.
        HalvernObject* target = i < toObject.size() && toObject[i] != 0 ? static_cast<HalvernObject*>(owner) : space;
        auto* event = new NamedEvent(names[i]);
        // With delays 0.5 and 2 and three names, the events go out after 0.5, 2 and 2.
        if (i < delays.size())
            EventSystem::SendDelayed(target, event, delays[i]);
        else if (!delays.empty())
            EventSystem::SendDelayed(target, event, delays.back());
        else
            EventSystem::Send(target, event);
    }
}

} // namespace Halvern
