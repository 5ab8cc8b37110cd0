#include "EventSystem.h"

namespace Halvern
{

EventSystem* EventSystem::GetInstance()
{
    static EventSystem instance;
    return &instance;
}

EventSystem::EventSystem() : HalvernObject("EventSystem") {}

} // namespace Halvern
