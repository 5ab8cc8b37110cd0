#pragma once

#include "Event.h"
#include "HalvernObject.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace Halvern::Testing
{

// Hears the named events sent to a target (the SpaceManager by default), in the order they came.
struct NamedEventLog : HalvernObject
{
    explicit NamedEventLog(std::initializer_list<const char*> names, HalvernObject* target = nullptr);

    void OnEvent(const NamedEvent* event);

    std::vector<std::string> names;
};

} // namespace Halvern::Testing
