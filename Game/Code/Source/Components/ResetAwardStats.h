#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class NamedEvent;

// Award statistic: the TimeSystem's time, in seconds, at the last reset; 0 at start.
inline float AwardStartTime = 0.0f;

// Sets the award statistics back (no action cards played, the run starting now)
// when its object starts, or on its event at its object.
class ResetAwardStats : public Component
{
public:
    ResetAwardStats();
    ResetAwardStats(const ResetAwardStats& other);
    ~ResetAwardStats() override;

    void Init() override;
    Component* Clone() const override;

    void Reset(const NamedEvent* event = nullptr);

    std::string resetOnEvent;
};

} // namespace Halvern
