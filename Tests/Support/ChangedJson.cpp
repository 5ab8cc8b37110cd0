/*
 * Builds a changed copy of a JSON value by recursing through arrays, so that a test can tell a
 * value that was read from a default.
 */
#include "ChangedJson.h"

#include <string>

namespace Halvern::Testing
{

JsonValue Changed(const JsonValue& value, JsonAllocator& allocator)
{
    // The order of the tests matters, as 5 is an Int, a Uint and a Number to rapidjson. It becomes
    // 4, while 0 becomes 1 and not negative.
    JsonValue changed;
    if (value.IsBool())
        changed.SetBool(!value.GetBool());
    else if (value.IsInt())
        changed.SetInt(value.GetInt() == 0 ? 1 : value.GetInt() - 1);
    else if (value.IsUint())
        changed.SetUint(value.GetUint() + 1);
    else if (value.IsNumber())
        changed.SetDouble(value.GetDouble() + 0.5);
    else if (value.IsString())
        changed.SetString((std::string(value.GetString(), value.GetStringLength()) + "~").c_str(), allocator);
    else if (value.IsArray())
    {
        changed.SetArray();
        for (const JsonValue& element : value.GetArray())
            changed.PushBack(Changed(element, allocator), allocator);
    }
    else
        changed.CopyFrom(value, allocator);
    return changed;
}

} // namespace Halvern::Testing
