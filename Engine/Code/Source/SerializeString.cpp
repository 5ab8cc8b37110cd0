#include "SerializeString.h"

#include <cstring>
#include <imgui.h>
#include <imgui_stdlib.h>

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
    target.SetString(rapidjson::StringRef(member->c_str(), std::strlen(member->c_str())));
}

bool SerializeString::DrawEditor()
{
    if (!EditorActive())
        return false;
    ImGui::PushID(this);
    const bool changed = ImGui::InputText(name.c_str(), member);
    ImGui::PopID();
    return changed;
}

} // namespace Halvern
