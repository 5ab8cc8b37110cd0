/*
 * Reports enum names and values that could not be resolved and draws an ImGui combo that edits an
 * index into the names.
 */
#include "SerializeEnum.h"

#include "Logger.h"

#include <imgui.h>

namespace Halvern::EnumField
{

void ReportUnknownName(const char* typeName)
{
    const std::string text = std::string("There was a problem reading entry name for the enum: \"") + typeName + "\".";
    HV_FAIL(text);
}

void ReportUnnamedValue(const char* typeName)
{
    HV_LOG(Logger::WARNING, "Failed to get the enumeration for: ", typeName);
}

bool DrawCombo(const void* id, const char* label, int* selectedIndex, const std::vector<const char*>& names)
{
    // The id keeps combos with equal labels apart in ImGui's state.
    ImGui::PushID(id);
    const bool changed = ImGui::Combo(label, selectedIndex, names.data(), static_cast<int>(names.size()));
    ImGui::PopID();
    return changed;
}

} // namespace Halvern::EnumField
