/*
 * Compares the time since AwardStartTime with a limit once, in Init, and sends the configured
 * event to the owner if the limit holds.
 */
#include "TimeCompletion.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "ResetAwardStats.h"
#include "TimeSystem.h"

namespace Halvern
{

TimeCompletion::TimeCompletion() : Component("TimeCompletion")
{
    RegisterFields();
}

TimeCompletion::TimeCompletion(const TimeCompletion& other)
    : Component(other), minutes(other.minutes), seconds(other.seconds), eventName(other.eventName)
{
    RegisterFields();
}

TimeCompletion::~TimeCompletion() = default;

void TimeCompletion::RegisterFields()
{
    AddField("minutes", &minutes);
    AddField("seconds", &seconds);
    AddField("eventName", &eventName);
}

Component* TimeCompletion::Clone() const
{
    return new TimeCompletion(*this);
}

void TimeCompletion::Init()
{
    const float elapsed = static_cast<float>(TimeSystem::GetInstance()->currentTime) - AwardStartTime;
    // 2 minutes and 30 seconds give 150; the parts are simply added, so 0 and 150 mean the same.
    const float limit = static_cast<float>(minutes * 60 + seconds);
    // Finishing exactly on the limit still counts.
    if (limit >= elapsed)
        EventSystem::Send(GetOwner(), new NamedEvent(eventName));
}

} // namespace Halvern
