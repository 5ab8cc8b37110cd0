#pragma once

// The element rules shared by the array and vector fields.

#include "SerializeField.h"

#include <cstring>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <string>

namespace Halvern::JsonElements
{

// Reports and throws unless the element can be read as a T: any number within
// the float range for float, an integer literal within 32 bits for int, a string.
template <typename T> void Check(const JsonValue& element)
{
    if constexpr (std::is_same_v<T, float>)
    {
        if (!element.IsNumber())
            SerializeField::ReportMismatch("kNumberType", element.GetType());
        const double d = element.GetDouble();
        if (!(d >= -3.4028234e38 && d <= 3.4028234e38))
            SerializeField::ReportMismatch("float", element.GetType());
    }
    else if constexpr (std::is_same_v<T, int>)
    {
        if (!element.IsInt())
            SerializeField::ReportMismatch("int", element.GetType());
    }
    else
    {
        SerializeField::CheckType(rapidjson::kStringType, element);
    }
}

template <typename T> T Get(const JsonValue& element)
{
    if constexpr (std::is_same_v<T, float>)
        return static_cast<float>(element.GetDouble());
    else if constexpr (std::is_same_v<T, int>)
        return element.GetInt();
    else
        return element.GetString(); // up to the first NUL
}

inline void Store(JsonValue& target, float element)
{
    target.SetDouble(element);
}

inline void Store(JsonValue& target, int element)
{
    target.SetInt(element);
}

// Refers to the text up to its first NUL, uncopied: valid while the string stays unchanged.
inline void Store(JsonValue& target, const std::string& element)
{
    target.SetString(rapidjson::StringRef(element.c_str(), std::strlen(element.c_str())));
}

// The target becomes an array of the elements in order, its storage reserved at once.
template <typename T> void WriteArray(JsonValue& target, const T* first, std::size_t count, JsonAllocator& allocator)
{
    target.SetArray();
    target.Reserve(static_cast<rapidjson::SizeType>(count), allocator);
    for (std::size_t i = 0; i < count; ++i)
    {
        JsonValue element;
        Store(element, first[i]);
        target.PushBack(element, allocator);
    }
}

inline bool Input(const char* label, float& element)
{
    return ImGui::InputFloat(label, &element, 0.0f, 0.0f, "%.3f");
}

inline bool Input(const char* label, int& element)
{
    const int step = 1, fastStep = 100;
    return ImGui::InputScalar(label, ImGuiDataType_S32, &element, &step, &fastStep, "%d");
}

inline bool Input(const char* label, std::string& element)
{
    return ImGui::InputText(label, &element);
}

} // namespace Halvern::JsonElements
