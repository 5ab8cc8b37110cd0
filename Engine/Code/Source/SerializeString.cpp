/*
 * Binds a std::string member to a JSON string and a text input, checking the type before reading
 * and using JsonElements to store and edit.
 */
#include "SerializeString.h"

#include "JsonElements.h"

namespace Halvern
{

SerializeString::SerializeString(const std::string& name, std::string* member)
    : SerializeField(name, rapidjson::kStringType), member(member)
{
    value.SetString("");
}

void SerializeString::Read(const JsonValue& json)
{
    CheckType(rapidjson::kStringType, json);
    *member = json.GetString(); // up to the first NUL, as the C text reads
}

void SerializeString::Write(JsonValue& target, JsonAllocator&)
{
    JsonElements::Store(target, *member);
}

bool SerializeString::DrawEditor()
{
    if (!EditorActive())
        return false;
    // The field's address keeps inputs with equal names apart.
    ImGui::PushID(this);
    const bool changed = JsonElements::Input(name.c_str(), *member);
    ImGui::PopID();
    return changed;
}

} // namespace Halvern
