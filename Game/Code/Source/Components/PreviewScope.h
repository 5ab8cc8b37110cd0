#pragma once

namespace Halvern
{

class Battlefield;
class Space;

// The combat preview's mode for as long as it lives. It marks the battlefield and sets
// `SimulationRunning`, and sends "StartSimulation" to the space, on which every unit,
// effect, stack and the combat manager save their state and mark themselves; on every
// way out, an exception included, it sends "EndSimulation", which restores them, and
// clears both marks.
class PreviewScope
{
public:
    PreviewScope(Battlefield& battlefield, Space* space);
    PreviewScope(const PreviewScope&) = delete;
    PreviewScope& operator=(const PreviewScope&) = delete;
    ~PreviewScope() noexcept(false);

private:
    void Clear();

    Battlefield& battlefield;
    Space* space;
    const int unwinding;
};

} // namespace Halvern
