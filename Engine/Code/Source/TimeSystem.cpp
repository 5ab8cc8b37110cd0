/*
 * Samples a clock, set to glfwGetTime at construction, into current and previous times; Init makes
 * both equal, so their difference is zero until the first Update.
 */
#include "TimeSystem.h"

#include <GLFW/glfw3.h>

namespace Halvern
{

TimeSystem* TimeSystem::GetInstance()
{
    static TimeSystem instance;
    return &instance;
}

TimeSystem::TimeSystem() : HalvernObject("TimeSystem"), clock(glfwGetTime) {}

double TimeSystem::Sample() const
{
    return clock ? clock() : 0.0;
}

void TimeSystem::Init()
{
    currentTime = totalTime = previousTime = Sample();
}

void TimeSystem::Update(float)
{
    previousTime = currentTime;
    currentTime = totalTime = Sample();
}

} // namespace Halvern
