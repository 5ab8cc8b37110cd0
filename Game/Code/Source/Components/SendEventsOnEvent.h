#pragma once

#include "Component.h"

#include <string>
#include <vector>

namespace Halvern
{

class NamedEvent;

// On its event (and once at Init with "onInit"), sends a list of named events, each
// after its own delay, to its own object or to its space.
class SendEventsOnEvent : public Component
{
public:
    SendEventsOnEvent();
    SendEventsOnEvent(const SendEventsOnEvent& other);
    ~SendEventsOnEvent() override;

    // Hears its event on its object and on the space.
    void Init() override;
    Component* Clone() const override;

    // Entry i goes to the object when "sendsToObject"[i] is non-zero, else to the
    // space; after "sendDelays"[i], or its last entry past its end, or at once when
    // it is empty.
    void SendEvents(const NamedEvent* event = nullptr);

    std::string listenEvent;
    bool onInit = false;
    std::vector<std::string> sendEvents;
    std::vector<float> sendDelays;
    std::vector<int> sendsToObject;

    // Immediate sends that set off SendEvents again, one inside another, stop here:
    // an event that triggers itself at once would otherwise never end.
    static constexpr int kMaxNesting = 64;

private:
    void RegisterFields();
    static inline int nesting = 0;
};

} // namespace Halvern
