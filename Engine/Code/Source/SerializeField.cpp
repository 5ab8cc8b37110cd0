/*
 * Holds what serialized fields share: default value access that reports a failure, the JSON type
 * check, and the place being read. FileScope and KeyScope set that place while a reader works, and
 * ReportMismatch adds it to its message.
 */
#include "SerializeField.h"

#include "Logger.h"

#include <imgui.h>

namespace Halvern
{

const char* JsonTypeName(int type)
{
    static const char* const names[] = {"kNullType",  "kFalseType",  "kTrueType",  "kObjectType",
                                        "kArrayType", "kStringType", "kNumberType"};
    // The seven names answer RapidJSON's type numbers 0 to 6 in order; anything else gives
    // "Unknown".
    return type >= 0 && type < 7 ? names[type] : "Unknown";
}

SerializeField::SerializeField(const std::string& name, int type) : name(name), type(type) {}

void SerializeField::SetValue(const JsonValue&)
{
    const std::string text = "Failed to set the value for the field: \"" + name + "\". ";
    HV_FAIL(text);
}

JsonValue& SerializeField::GetValue()
{
    const std::string text = "Failed to get the value for the field: \"" + name + "\".";
    HV_FAIL(text);
}

void SerializeField::CheckType(int expected, const JsonValue& value)
{
    if (static_cast<int>(value.GetType()) != expected)
        ReportMismatch(JsonTypeName(expected), value.GetType());
}

void SerializeField::ReportMismatch(const char* expected, int found)
{
    const std::string text =
        std::string("There was a serialized mismatch between a ") + expected + " and " + JsonTypeName(found) + ".";
    std::string where;
    // With key "hp" and file "a.json" the message ends in: Key "hp" in "a.json". With the file
    // alone it ends in: In "a.json".
    if (readingKey != nullptr)
        where += " Key \"" + *readingKey + "\"";
    if (readingFile != nullptr)
        where += (where.empty() ? " In \"" : " in \"") + *readingFile + "\"";
    HV_FAIL_AS(where.empty() ? text : text + where + ".", text);
}

SerializeField::FileScope::FileScope(const std::string& file) : previous(readingFile)
{
    // Only the address is kept, so the string must outlive the scope; the destructor restores the
    // outer one, which lets scopes nest.
    readingFile = &file;
}

SerializeField::FileScope::~FileScope()
{
    readingFile = previous;
}

SerializeField::KeyScope::KeyScope(const std::string& key) : previous(readingKey)
{
    readingKey = &key;
}

SerializeField::KeyScope::~KeyScope()
{
    readingKey = previous;
}

bool SerializeField::EditorActive()
{
    return ImGui::GetCurrentContext() != nullptr;
}

} // namespace Halvern
