#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

// When its object starts, sends its event to the object if no more than the time
// limit has passed since the award statistics were last reset. Checked once.
class TimeCompletion : public Component
{
public:
    TimeCompletion();
    TimeCompletion(const TimeCompletion& other);
    ~TimeCompletion() override;

    void Init() override;
    Component* Clone() const override;

    int minutes = 0;
    int seconds = 0;
    std::string eventName;

private:
    void RegisterFields();
};

} // namespace Halvern
