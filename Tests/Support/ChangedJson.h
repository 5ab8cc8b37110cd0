#pragma once

#include "Json.h"

namespace Halvern::Testing
{

// A JSON value of the same shape and types with every leaf changed: bools flipped,
// numbers moved, strings lengthened; objects and nulls copied as they are.
JsonValue Changed(const JsonValue& value, JsonAllocator& allocator);

} // namespace Halvern::Testing
