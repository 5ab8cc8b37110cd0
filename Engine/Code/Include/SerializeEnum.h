#pragma once

#include "EnumNames.h"
#include "SerializeField.h"

#include <vector>

namespace Halvern
{

// The parts of every enumeration field that do not depend on the enumeration.
namespace EnumField
{
// Logs and throws "There was a problem reading entry name for the enum: "<type>".".
[[noreturn]] void ReportUnknownName(const char* typeName);
// Logs the warning for a value that has no name to write.
void ReportUnnamedValue(const char* typeName);
// The inspector's combo box; true when the selection changed.
bool DrawCombo(const void* id, const char* label, int* selectedIndex, const std::vector<const char*>& names);
} // namespace EnumField

// An enumeration member stored as the declared name of its value; numbers are never taken.
template <typename E> class SerializeEnum : public SerializeField
{
    static_assert(EnumTableValid<E>(), "enumeration name table must be in strictly ascending order of value");

public:
    SerializeEnum(const std::string& name, E* member)
        : SerializeField(name, rapidjson::kStringType), selectedIndex(0), enumValue(member)
    {
        valueNames.reserve(EnumCount<E>());
        for (const EnumName<E>& entry : EnumNames<E>::names)
            valueNames.push_back(entry.name);
        const int position = EnumPosition(*member);
        if (position >= 0)
            selectedIndex = position;
    }

    void Read(const JsonValue& json) override
    {
        CheckType(rapidjson::kStringType, json);
        const int position = EnumPositionOf<E>(std::string_view(json.GetString(), json.GetStringLength()));
        if (position < 0)
            EnumField::ReportUnknownName(EnumNames<E>::typeName);
        *enumValue = EnumNames<E>::names[position].value;
        selectedIndex = position;
    }

    // A value without a name is only reported; the target stays as given.
    void Write(JsonValue& target, JsonAllocator&) override
    {
        if (const char* valueName = EnumValueName(*enumValue))
            target.SetString(rapidjson::StringRef(valueName));
        else
            EnumField::ReportUnnamedValue(EnumNames<E>::typeName);
    }

    bool DrawEditor() override
    {
        if (!EditorActive())
            return false;
        const int position = EnumPosition(*enumValue);
        if (position >= 0)
            selectedIndex = position;
        const bool changed = EnumField::DrawCombo(this, name.c_str(), &selectedIndex, valueNames);
        if (selectedIndex >= 0 && selectedIndex < EnumCount<E>())
            *enumValue = EnumNames<E>::names[selectedIndex].value;
        return changed;
    }

    // Position of the member's value in `valueNames`: the inspector's selection.
    int selectedIndex;
    E* enumValue;
    // Every declared name in ascending order of value (static texts of the table).
    std::vector<const char*> valueNames;
};

} // namespace Halvern
