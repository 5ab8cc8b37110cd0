#pragma once

#include "OnClickEvent.h"

#include <string>

namespace Halvern
{

// A button whose click sends its named event to the engine system (the window
// counts as one) whose object name is "ListenerName".
class OnClickEventSystems : public OnClickEvent
{
public:
    OnClickEventSystems();
    OnClickEventSystems(const OnClickEventSystems& other);
    ~OnClickEventSystems() override;

    Component* Clone() const override;

    // Logs "Failed to find the system to send the event to \"<name>\"" when there is no such system.
    static void SendToSystem(Space* space, const std::string& listenerName, const std::string& eventName,
                             OnClickEvent* component);
    // The system named so, or null after logging the error above.
    static HalvernObject* FindSystem(const std::string& listenerName);

protected:
    OnClickEventSystems(const std::string& className, ClickAction action);
    OnClickEventSystems(const OnClickEventSystems& other, ClickAction action);
};

} // namespace Halvern
