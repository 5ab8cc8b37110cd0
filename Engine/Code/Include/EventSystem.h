#pragma once

#include "HalvernObject.h"

namespace Halvern
{

// Connects handlers by event name and delivers events.
class EventSystem : public HalvernObject
{
public:
    static EventSystem* GetInstance();

private:
    EventSystem();
};

} // namespace Halvern
