#pragma once

namespace Halvern
{

// The frame loop's two accumulators: the fixed step (at most one step a frame,
// surplus time dropped) and the once-a-second frame-rate report.
class FrameClock
{
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;

    // Adds a frame's time; true when a fixed step is due this frame.
    bool AddFixedTime(float dt);
    // Adds a frame's time; true when a frame-rate report is due.
    bool AddReportTime(float dt);
    void Reset();

    double fixedAccumulator = 0.0;
    double reportAccumulator = 0.0;
};

} // namespace Halvern
