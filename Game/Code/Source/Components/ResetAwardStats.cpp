/*
 * Zeroes the action card count and moves the award start time to the present, either straight away
 * in Init or whenever the configured event reaches the owner.
 */
#include "ResetAwardStats.h"

#include "CardManager.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "TimeSystem.h"

namespace Halvern
{

ResetAwardStats::ResetAwardStats() : Component("ResetAwardStats")
{
    AddField("resetOnEvent", &resetOnEvent);
}

ResetAwardStats::ResetAwardStats(const ResetAwardStats& other) : Component(other), resetOnEvent(other.resetOnEvent)
{
    // Registered again because the field must point at this copy's string, not at the one in
    // other.
    AddField("resetOnEvent", &resetOnEvent);
}

ResetAwardStats::~ResetAwardStats() = default;

Component* ResetAwardStats::Clone() const
{
    return new ResetAwardStats(*this);
}

void ResetAwardStats::Init()
{
    if (resetOnEvent.empty())
        Reset();
    else
        EventSystem::Connect(GetOwner(), this, resetOnEvent, &ResetAwardStats::Reset);
}

void ResetAwardStats::Reset(const NamedEvent*)
{
    ActionCardsPlayed = 0;
    AwardStartTime = static_cast<float>(TimeSystem::GetInstance()->currentTime);
}

} // namespace Halvern
