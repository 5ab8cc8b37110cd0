/*
 * Binds a fixed-length run of numbers, owned elsewhere, to a JSON array and a group of ImGui
 * inputs. The member array is the real data; value is a JSON mirror in the field's own pool,
 * refreshed by SetValue and GetValue but not by editor input.
 */
#include "SerializeArray.h"

#include "JsonElements.h"
#include "Logger.h"

#include <imgui.h>

namespace Halvern
{

namespace
{
// Room for the few elements of `value` only; the pool's default chunk would
// cost 64 KiB for every array field of every object.
std::size_t PoolChunk(unsigned int count)
{
    return 64 + count * sizeof(JsonValue);
}
} // namespace

template <typename T>
SerializeArray<T>::SerializeArray(const std::string& name, T* member, unsigned int count)
    : SerializeField(name, rapidjson::kArrayType), member(member), count(count), allocator(PoolChunk(count))
{
    value.SetArray();
    // Reserved once for all elements, so the pushes below never reallocate. The zeros give later
    // Store calls a slot to index; the member itself is not read here.
    value.Reserve(count, allocator);
    for (unsigned int i = 0; i < count; ++i)
    {
        JsonValue zero;
        JsonElements::Store(zero, T(0));
        value.PushBack(zero, allocator);
    }
}

template <typename T>
void SerializeArray<T>::SetValue(const JsonValue& json)
{
    CheckType(rapidjson::kArrayType, json);
    // Surplus elements are ignored: with a count of 3, an array of 5 supplies its first three.
    if (json.Size() < count)
    {
        const std::string text =
            "The size of the input array is smaller than the serialized one ( " + std::to_string(json.Size()) + ").";
        HV_FAIL(text);
    }
    // Every element is checked before any is stored, so a bad one leaves the member as it was.
    for (unsigned int i = 0; i < count; ++i)
        JsonElements::Check<T>(json[i]);
    for (unsigned int i = 0; i < count; ++i)
    {
        member[i] = JsonElements::Get<T>(json[i]);
        JsonElements::Store(value[i], member[i]);
    }
}

template <typename T>
JsonValue& SerializeArray<T>::GetValue()
{
    for (unsigned int i = 0; i < count; ++i)
        JsonElements::Store(value[i], member[i]);
    return value;
}

template <typename T>
void SerializeArray<T>::Write(JsonValue& target, JsonAllocator& documentAllocator)
{
    // Goes from the member straight to the document's allocator, bypassing the mirror and its
    // pool.
    JsonElements::WriteArray(target, member, count, documentAllocator);
}

template <typename T>
bool SerializeArray<T>::DrawEditor()
{
    if (!EditorActive())
        return false;
    bool changed = false;
    ImGui::PushID(this);
    ImGui::BeginGroup();
    const bool oneLine = count <= 4;
    const float spacing = ImGui::GetStyle().ItemInnerSpacing.x;
    // For 3 elements, an item width of 200 and spacing 4, each input gets (200 - 8) / 3 = 64. The
    // count test prevents a division by zero.
    const float width =
        oneLine && count > 0 ? (ImGui::CalcItemWidth() - spacing * float(count - 1)) / float(count) : -1.0f;
    for (unsigned int i = 0; i < count; ++i)
    {
        // Every input shares the label "##elem", so the index keeps their IDs apart, as the
        // pointer does between fields.
        ImGui::PushID(static_cast<int>(i));
        if (oneLine && i > 0)
            ImGui::SameLine(0.0f, spacing);
        ImGui::SetNextItemWidth(width);
        changed |= JsonElements::Input("##elem", member[i]);
        ImGui::PopID();
    }
    if (oneLine)
        ImGui::SameLine(0.0f, spacing);
    ImGui::TextUnformatted(name.c_str());
    ImGui::EndGroup();
    ImGui::PopID();
    return changed;
}

// The template bodies live in this source file, so another element type needs its own
// instantiation here to link.
template class SerializeArray<float>;
template class SerializeArray<int>;

} // namespace Halvern
