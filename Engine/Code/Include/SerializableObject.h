#pragma once

#include "HalvernObject.h"
#include "Json.h"
#include "SerializeEnum.h"

#include <string>
#include <type_traits>
#include <vector>

namespace Halvern
{

// A HalvernObject configured from JSON: each configurable member is registered
// as a field under its key, in the constructor, and the object reads, writes
// and shows them all in that order.
class SerializableObject : public HalvernObject
{
public:
    explicit SerializableObject(const std::string& name);
    // Copies the name only; the derived class registers its fields on the copy again.
    SerializableObject(const SerializableObject& other);
    SerializableObject& operator=(const SerializableObject&) = delete;
    ~SerializableObject() override;

    // Draws every field's inspector widget; does nothing without an ImGui context.
    virtual void DrawEditor();
    // Called when the inspector changed the field.
    virtual void OnFieldChanged(SerializeField* field) { (void)field; }
    // Reads every field from the members of a JSON object; a missing key only warns.
    virtual void Deserialize(const JsonValue& value);
    // Appends every field to the target object. Keys and strings refer to this
    // object's own texts, so the result is valid while the object lives unchanged.
    virtual void Serialize(JsonValue& target, JsonAllocator& allocator);

    void AddField(const std::string& key, float* member);
    void AddField(const std::string& key, bool* member);
    void AddField(const std::string& key, int* member);
    void AddField(const std::string& key, unsigned int* member);
    void AddField(const std::string& key, std::string* member);
    // Fixed arrays from their first element; nothing is registered for a null array.
    void AddField(const std::string& key, float* first, int count);
    void AddField(const std::string& key, int* first, int count);
    void AddField(const std::string& key, std::vector<float>* member);
    void AddField(const std::string& key, std::vector<int>* member);
    void AddField(const std::string& key, std::vector<std::string>* member);

    template <typename E>
    requires std::is_enum_v<E>
    void AddField(const std::string& key, E* member) { fields.push_back(new SerializeEnum<E>(key, member)); }

    // Owned, in registration order.
    std::vector<SerializeField*> fields;
};

} // namespace Halvern
