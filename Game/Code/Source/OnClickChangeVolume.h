#pragma once

#include "OnClickEventSystems.h"

#include <string>

namespace Halvern
{

// A button whose click asks the engine system named "ListenerName" (the
// AudioSystem) to set the volume of the bus "busName"; "EventName" is unused.
class OnClickChangeVolume : public OnClickEventSystems
{
public:
    OnClickChangeVolume();
    OnClickChangeVolume(const OnClickChangeVolume& other);
    ~OnClickChangeVolume() override;

    Component* Clone() const override;

    // A "ChangeVolumeEvent" with the component's bus and volume, sent now.
    static void SendVolumeChange(Space* space, const std::string& listenerName, const std::string& eventName,
                                 OnClickEvent* component);

    std::string busName;
    // Sent as it is; the audio system clamps it.
    float volume = 1.0f;

private:
    void RegisterOwnFields();
};

} // namespace Halvern
