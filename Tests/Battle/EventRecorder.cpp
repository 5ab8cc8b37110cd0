/*
 * Turns events into plain records that tests can compare, and answers questions about the list.
 * Each Hear call makes a listener for one name on one target; when the event arrives, the listener
 * joins its class name, its payload in words and the current clock into a record at the end of
 * `events`. The queries scan that list from front to back, so results keep arrival order.
 */
#include "EventRecorder.h"

#include "GameObject.h"
#include "UnitNode.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <sstream>

namespace Halvern::Testing
{

namespace
{
std::string ObjectName(const HalvernObject* object)
{
    return object ? object->GetName() : "null";
}
} // namespace

// The fallback for classes without an overload: their pointer converts to the base Event. The
// choice is made at compile time from the class given to Hear, not from the object that arrives.
std::string Payload(const Event*)
{
    return "";
}
std::string Payload(const ManaChangedEvent* event)
{
    return "delta=" + std::to_string(event->delta);
}
// Whether a node was given; the node's own words come with the node class.
std::string Payload(const CardPlayedEvent* event)
{
    // The node by side, row and column: "target=player 0,2".
    if (event->target == nullptr)
        return "target=null";
    return std::string("target=") + (event->target->playerAligned ? "player " : "enemy ") +
           std::to_string(event->target->row) + "," + std::to_string(event->target->column);
}
std::string Payload(const CardTargetingEvent* event)
{
    return "cardType=" + std::to_string(event->cardType);
}
std::string Payload(const CardSelectionEvent* event)
{
    return "card=" + ObjectName(event->card);
}
// Commas go between names: A and B give "archetypes=A,B", and an empty list gives "archetypes=".
std::string Payload(const LoadArchetypesEvent* event)
{
    std::string text = "archetypes=";
    for (std::size_t i = 0; i < event->archetypes.size(); ++i)
        text += (i ? "," : "") + event->archetypes[i];
    return text;
}
std::string Payload(const CameraShake* event)
{
    // A stream writes 0.5 as "0.5", where std::to_string would give "0.500000".
    std::ostringstream text;
    text << "strength=" << event->strength;
    return text.str();
}
std::string Payload(const PlayAnimationEvent* event)
{
    return "animation=" + event->animation;
}
std::string Payload(const StopAnimationEvent* event)
{
    return "animation=" + event->animation;
}
std::string Payload(const EffectQueryEvent* event)
{
    return "effectName=" + event->effectName + " description=" + event->description + " iconPath=" + event->iconPath;
}
// Whether an attacker was given; the unit's own words come with the unit class.
std::string Payload(const UnitAttackEvent* event)
{
    return event->attacker ? "attacker=set" : "attacker=null";
}

std::string EventTypeName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle returns memory from malloc, so it must be released with free and not delete.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    // If demangling fails, the raw type name is used instead, which avoids building a string from
    // null.
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // "Halvern::NamedEvent" becomes "NamedEvent"; a name without "::" is returned whole.
    const std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::vector<std::string> EventRecorder::Names() const
{
    std::vector<std::string> names;
    for (const RecordedEvent& event : events)
        names.push_back(event.name);
    return names;
}

std::vector<std::string> EventRecorder::NamesAt(int frame) const
{
    std::vector<std::string> names;
    for (const RecordedEvent& event : events)
        if (event.frame == frame)
            names.push_back(event.name);
    return names;
}

std::vector<RecordedEvent> EventRecorder::Of(const std::string& name) const
{
    std::vector<RecordedEvent> found;
    for (const RecordedEvent& event : events)
        if (event.name == name)
            found.push_back(event);
    return found;
}

int EventRecorder::Count(const std::string& name) const
{
    return static_cast<int>(Of(name).size());
}

int EventRecorder::IndexOf(const std::string& name, int from) const
{
    // A negative start counts as 0, and one past the end skips the loop and gives -1.
    for (int i = std::max(from, 0); i < static_cast<int>(events.size()); ++i)
        if (events[i].name == name)
            return i;
    return -1;
}

std::vector<RecordedEvent> EventRecorder::Take()
{
    std::vector<RecordedEvent> taken;
    // The swap leaves `events` empty and copies no records. The listeners stay connected, so later
    // events start a new list.
    taken.swap(events);
    return taken;
}

} // namespace Halvern::Testing
