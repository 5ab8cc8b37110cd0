/*
 * Offers a time scale and a pause flag as fields; a copy registers its own, so they address its
 * own members.
 */
#include "TimeSpace.h"

namespace Halvern
{

TimeSpace::TimeSpace() : SerializableObject("TimeSpace")
{
    RegisterFields();
}

TimeSpace::TimeSpace(const TimeSpace& other)
    : SerializableObject(other), timeScale(other.timeScale), paused(other.paused)
{
    RegisterFields();
}

TimeSpace::~TimeSpace() = default;

void TimeSpace::RegisterFields()
{
    AddField("TimeScale", &timeScale);
    AddField("Paused", &paused);
}

} // namespace Halvern
