/*
 * Binds a float, bool, int or unsigned int member to a JSON field and an ImGui widget. The member
 * stays the source of truth: GetValue and Write copy it out, SetValue checks the JSON type and
 * copies it in, and DrawEditor edits it in place. The field keeps a raw pointer, so the member
 * must outlive it.
 */
#include "SerializeSimple.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <imgui.h>
#include <limits>

namespace Halvern
{

namespace
{
template <typename T> void SetImage(JsonValue& target, T member)
{
    // The float widens to double, so 0.1f is stored as about 0.10000000149.
    if constexpr (std::is_same_v<T, float>)
        target.SetDouble(member);
    else if constexpr (std::is_same_v<T, bool>)
        target.SetBool(member);
    else if constexpr (std::is_same_v<T, int>)
        target.SetInt(member);
    else
        target.SetUint(member);
}

template <typename T> int TypeOf(T member)
{
    // RapidJSON has separate types for true and false, so a bool's type follows the value held at
    // construction.
    if constexpr (std::is_same_v<T, bool>)
        return member ? rapidjson::kTrueType : rapidjson::kFalseType;
    else
        return rapidjson::kNumberType;
}

template <typename T> const char* TypeName()
{
    if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, int>)
        return "int";
    else
        return "unsigned int";
}
} // namespace

template <typename T>
SerializeSimple<T>::SerializeSimple(const std::string& name, T* member)
    : SerializeField(name, TypeOf(*member)), member(member)
{
    SetImage(value, *member);
}

template <typename T> void SerializeSimple<T>::SetValue(const JsonValue& json)
{
    bool accepted;
    // RapidJSON does not count a whole literal as floating, so 3.0 passes and 3 is a mismatch.
    if constexpr (std::is_same_v<T, float>)
        accepted = json.IsFloat(); // a real number within the float range
    else if constexpr (std::is_same_v<T, bool>)
        accepted = json.IsBool();
    else if constexpr (std::is_same_v<T, int>)
        accepted = json.IsInt();
    else
        accepted = json.IsUint();
    if (!accepted)
        ReportMismatch(TypeName<T>(), json.GetType());

    if constexpr (std::is_same_v<T, float>)
        *member = static_cast<float>(json.GetDouble());
    else if constexpr (std::is_same_v<T, bool>)
        *member = json.GetBool();
    else if constexpr (std::is_same_v<T, int>)
        *member = json.GetInt();
    else
        *member = json.GetUint();
}

template <typename T> JsonValue& SerializeSimple<T>::GetValue()
{
    // Copied afresh at each call, since the member may have been changed directly.
    SetImage(value, *member);
    return value;
}

template <typename T> void SerializeSimple<T>::Write(JsonValue& target, JsonAllocator&)
{
    SetImage(target, *member);
}

template <typename T> bool SerializeSimple<T>::DrawEditor()
{
    if (!EditorActive())
        return false;
    ImGui::PushID(this);
    bool changed;
    if constexpr (std::is_same_v<T, float>)
    {
        // A step of zero leaves out the plus and minus buttons.
        changed = ImGui::InputFloat(name.c_str(), member, 0.0f, 0.0f, "%.3f");
    }
    else if constexpr (std::is_same_v<T, bool>)
    {
        changed = ImGui::Checkbox(name.c_str(), member);
    }
    else if constexpr (std::is_same_v<T, int>)
    {
        const int step = 1, fastStep = 100;
        changed = ImGui::InputScalar(name.c_str(), ImGuiDataType_S32, member, &step, &fastStep, "%d");
    }
    else
    {
        // Edited as a wide signed copy so every unsigned value shows as it is;
        // a negative entry is taken by its magnitude.
        ImS64 copy = *member;
        const ImS64 step = 1, fastStep = 100;
        changed = ImGui::InputScalar(name.c_str(), ImGuiDataType_S64, &copy, &step, &fastStep, "%lld");
        if (changed)
        {
            // Unsigned subtraction gives the magnitude even of the lowest 64-bit value. An entry
            // of -5 becomes 5, and 5000000000 is held at 4294967295.
            const std::uint64_t magnitude =
                copy < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(copy) : static_cast<std::uint64_t>(copy);
            *member =
                static_cast<unsigned int>(std::min<std::uint64_t>(magnitude, std::numeric_limits<unsigned int>::max()));
        }
    }
    ImGui::PopID();
    return changed;
}

// The template bodies live here, so a type needs a line below to link, and its own branches above
// unless the unsigned ones fit.
template class SerializeSimple<float>;
template class SerializeSimple<bool>;
template class SerializeSimple<int>;
template class SerializeSimple<unsigned int>;

} // namespace Halvern
