/*
 * Subscribes one handler to each requested event name on the target and appends the names as they
 * arrive; a name not requested is not recorded.
 */
#include "NamedEventLog.h"

#include "EventSystem.h"
#include "SpaceManager.h"

namespace Halvern::Testing
{

NamedEventLog::NamedEventLog(std::initializer_list<const char*> heard, HalvernObject* target)
    : HalvernObject("NamedEventLog")
{
    if (!target)
        target = SpaceManager::GetInstance();
    for (const char* name : heard)
        EventSystem::Connect<NamedEvent>(target, this, name, &NamedEventLog::OnEvent);
}

void NamedEventLog::OnEvent(const NamedEvent* event)
{
    names.push_back(event->name);
}

} // namespace Halvern::Testing
