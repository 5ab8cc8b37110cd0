#pragma once

#include "BattleSession.h"
#include "Event.h"
#include "EventSystem.h"
#include "HalvernObject.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Halvern::Testing
{

// One event as it arrived.
struct RecordedEvent
{
    std::string name;
    // The event class it was sent as, without the namespace ("NamedEvent").
    std::string type;
    // The name of the object it was sent to.
    std::string target;
    int frame = 0;
    float spaceTime = 0.0f;
    // The payload fields in words ("delta=-2"); empty for a NamedEvent.
    std::string payload;
};

// The payload of each event class in words. A class without an overload of its
// own records no payload; add one here for each event class a test reads.
std::string Payload(const Event* event);
std::string Payload(const ManaChangedEvent* event);
std::string Payload(const CardPlayedEvent* event);
std::string Payload(const CardTargetingEvent* event);
std::string Payload(const CardSelectionEvent* event);
std::string Payload(const LoadArchetypesEvent* event);
std::string Payload(const CameraShake* event);
std::string Payload(const PlayAnimationEvent* event);
std::string Payload(const StopAnimationEvent* event);
std::string Payload(const EffectQueryEvent* event);
std::string Payload(const UnitAttackEvent* event);

// The class name of T without its namespace.
std::string EventTypeName(const std::type_info& type);

// Hears chosen events, by name and class, on chosen targets and writes each down
// with the fixture's clock. A name sent as two classes to one target is heard
// once per class that was asked for.
class EventRecorder
{
public:
    explicit EventRecorder(const BattleClock& clock) : clock(clock) {}

    template <typename T = NamedEvent>
    void Hear(HalvernObject* target, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            Hear<T>(target, std::string(name));
    }
    template <typename T = NamedEvent>
    void Hear(HalvernObject* target, const std::string& name)
    {
        if (target == nullptr)
            return;
        ears.push_back(std::make_unique<Ear>(*this, target->GetName()));
        EventSystem::Connect(target, ears.back().get(), name, &Ear::Heard<T>);
    }

    // Every name heard, in order of arrival.
    std::vector<std::string> Names() const;
    // The names heard in one frame.
    std::vector<std::string> NamesAt(int frame) const;
    // The records of one name, in order; empty when none came.
    std::vector<RecordedEvent> Of(const std::string& name) const;
    int Count(const std::string& name) const;
    // Position in `events` of the first record of a name at or after `from`; -1 when none.
    int IndexOf(const std::string& name, int from = 0) const;
    // Everything heard since the last call.
    std::vector<RecordedEvent> Take();
    void Clear() { events.clear(); }

    std::vector<RecordedEvent> events;

private:
    // One listener per target heard on, so each record knows where it was sent.
    struct Ear : HalvernObject
    {
        Ear(EventRecorder& recorder, const std::string& targetName)
            : HalvernObject("EventRecorder"), recorder(recorder), targetName(targetName)
        {}
        template <typename T>
        void Heard(const T* event)
        {
            recorder.events.push_back(RecordedEvent{event->name, EventTypeName(typeid(T)), targetName,
                                                    recorder.clock.frame, recorder.clock.spaceTime, Payload(event)});
        }
        EventRecorder& recorder;
        std::string targetName;
    };

    const BattleClock& clock;
    std::vector<std::unique_ptr<Ear>> ears;
};

} // namespace Halvern::Testing
