/*
 * Makes a button's click send a bus name and volume to an engine system. Both constructors pass
 * SendVolumeChange to the base as the click action; being static, it gets the clicked component as
 * an argument and reads the two values from it at click time.
 */
#include "OnClickChangeVolume.h"

#include "EventSystem.h"

namespace Halvern
{

OnClickChangeVolume::OnClickChangeVolume()
    : OnClickEventSystems("OnClickChangeVolume", &OnClickChangeVolume::SendVolumeChange)
{
    RegisterOwnFields();
}

OnClickChangeVolume::OnClickChangeVolume(const OnClickChangeVolume& other)
    : OnClickEventSystems(other, &OnClickChangeVolume::SendVolumeChange), busName(other.busName), volume(other.volume)
{
    // Field addresses belong to one object, so a copy has to register its own.
    RegisterOwnFields();
}

OnClickChangeVolume::~OnClickChangeVolume() = default;

void OnClickChangeVolume::RegisterOwnFields()
{
    AddField("busName", &busName);
    AddField("volume", &volume);
}

Component* OnClickChangeVolume::Clone() const
{
    return new OnClickChangeVolume(*this);
}

void OnClickChangeVolume::SendVolumeChange(Space*, const std::string& listenerName, const std::string&,
                                           OnClickEvent* component)
{
    // Only this class installs this action, so the component is one of ours.
    auto* self = static_cast<OnClickChangeVolume*>(component);
    // FindSystem has already logged a failed lookup, so nothing more is done here.
    if (HalvernObject* system = FindSystem(listenerName))
        EventSystem::Send<ChangeVolumeEvent>(system, new ChangeVolumeEvent(self->busName, self->volume));
}

} // namespace Halvern
