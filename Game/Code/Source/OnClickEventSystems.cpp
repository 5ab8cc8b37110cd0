/*
 * Makes a button's click send a named event to an engine system looked up by name. The click
 * action is a static function handed down to OnClickEvent, and derived classes use the protected
 * constructors to install another one while sharing FindSystem.
 */
#include "OnClickEventSystems.h"

#include "Engine.h"
#include "EventSystem.h"
#include "Logger.h"

namespace Halvern
{

OnClickEventSystems::OnClickEventSystems()
    : OnClickEventSystems("OnClickEventSystems", &OnClickEventSystems::SendToSystem)
{}

OnClickEventSystems::OnClickEventSystems(const std::string& className, ClickAction action)
    : OnClickEvent(className, action)
{}

// A public copy installs SendToSystem, so a derived class with its own action must copy through
// the protected constructor.
OnClickEventSystems::OnClickEventSystems(const OnClickEventSystems& other)
    : OnClickEventSystems(other, &OnClickEventSystems::SendToSystem)
{}

OnClickEventSystems::OnClickEventSystems(const OnClickEventSystems& other, ClickAction action)
    : OnClickEvent(other, action)
{}

OnClickEventSystems::~OnClickEventSystems() = default;

Component* OnClickEventSystems::Clone() const
{
    // A derived class needs its own Clone, or its copy would be cut down to this type.
    return new OnClickEventSystems(*this);
}

HalvernObject* OnClickEventSystems::FindSystem(const std::string& listenerName)
{
    HalvernObject* system = Engine::GetInstance()->FindSystem(listenerName);
    if (!system)
        HV_LOG(Logger::ERROR, "Failed to find the system to send the event to \"", listenerName, "\"");
    return system;
}

void OnClickEventSystems::SendToSystem(Space*, const std::string& listenerName, const std::string& eventName,
                                       OnClickEvent*)
{
    if (HalvernObject* system = FindSystem(listenerName))
        EventSystem::Send<NamedEvent>(system, new NamedEvent(eventName));
}

} // namespace Halvern
