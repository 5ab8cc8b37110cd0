/*
 * Adds up frame times in two independent accumulators and tells the caller when a fixed step or a
 * one-second report is due; a call reports at most one of them, and Reset empties both.
 */
#include "FrameClock.h"

#include <algorithm>

namespace Halvern
{

bool FrameClock::AddFixedTime(float dt)
{
    fixedAccumulator += static_cast<double>(dt);
    if (static_cast<float>(fixedAccumulator) < kFixedStep)
        return false;
    fixedAccumulator = std::min(fixedAccumulator - static_cast<double>(kFixedStep), 0.0);
    return true;
}

bool FrameClock::AddReportTime(float dt)
{
    reportAccumulator += static_cast<double>(dt);
    if (!(static_cast<float>(reportAccumulator) > 1.0f))
        return false;
    reportAccumulator = std::min(reportAccumulator - 1.0, 0.0);
    return true;
}

void FrameClock::Reset()
{
    fixedAccumulator = 0.0;
    reportAccumulator = 0.0;
}

} // namespace Halvern
