/*
 * Binds a vector of floats, ints or strings to a JSON array and an ImGui list. Read replaces the
 * whole vector, Write stores its elements, and DrawEditor edits, adds and removes them in place,
 * with JsonElements handling the single element.
 */
#include "SerializeVector.h"

#include "JsonElements.h"

namespace Halvern
{

template <typename T>
SerializeVector<T>::SerializeVector(const std::string& name, std::vector<T>* member)
    : SerializeField(name, rapidjson::kArrayType), member(member)
{
    value.SetArray();
}

template <typename T> void SerializeVector<T>::Read(const JsonValue& json)
{
    CheckType(rapidjson::kArrayType, json);
    // All elements are checked before the clear, so a mismatch is reported while the old contents
    // still stand.
    for (const JsonValue& element : json.GetArray())
        JsonElements::Check<T>(element);
    member->clear();
    member->reserve(json.Size());
    for (const JsonValue& element : json.GetArray())
        member->push_back(JsonElements::Get<T>(element));
}

template <typename T> void SerializeVector<T>::Write(JsonValue& target, JsonAllocator& allocator)
{
    JsonElements::WriteArray(target, member->data(), member->size(), allocator);
}

template <typename T> bool SerializeVector<T>::DrawEditor()
{
    if (!EditorActive())
        return false;
    bool changed = false;
    ImGui::PushID(this);
    ImGui::BeginGroup();
    ImGui::TextUnformatted(name.c_str());
    ImGui::Text("Number of elements: %d", static_cast<int>(member->size()));
    if (ImGui::Button("Add New Element"))
        member->push_back(T());
    for (std::size_t i = 0; i < member->size();)
    {
        // Every row uses the same labels, so the index tells rows apart.
        ImGui::PushID(static_cast<int>(i));
        changed |= JsonElements::Input("##elem_vec", (*member)[i]);
        ImGui::SameLine();
        const bool remove = ImGui::Button("x");
        ImGui::PopID();
        // After an erase the index stays: removing b from a, b, c puts c at 1, which is drawn
        // next.
        if (remove)
            member->erase(member->begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    ImGui::EndGroup();
    ImGui::PopID();
    return changed;
}

template class SerializeVector<float>;
template class SerializeVector<int>;
template class SerializeVector<std::string>;

} // namespace Halvern
