#pragma once

#include <string>
#include <typeinfo>

namespace Halvern
{

// A class's name as written in the code ("Halvern::Transform"); the compiler's mangled
// name when it cannot be demangled.
std::string TypeName(const std::type_info& type);

} // namespace Halvern
