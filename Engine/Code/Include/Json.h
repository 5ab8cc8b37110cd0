#pragma once

// Every engine use of RapidJSON includes this header first: a value read as
// the wrong type must end in an exception the loaders report, never in an abort.
#ifdef RAPIDJSON_VERSION_STRING
#error "Include Json.h before any RapidJSON header"
#endif

#include <stdexcept>

#define RAPIDJSON_ASSERT(x)                                                                                            \
    ((x) ? static_cast<void>(0) : throw std::runtime_error("JSON value used in a way its type does not allow: " #x))

#include <rapidjson/document.h>

namespace Halvern
{

using JsonValue = rapidjson::Value;
using JsonDocument = rapidjson::Document;
using JsonAllocator = rapidjson::Document::AllocatorType;

// RapidJSON's value type as the engine's messages name it ("kStringType"); "Unknown" past the known ones.
const char* JsonTypeName(int type);

} // namespace Halvern
