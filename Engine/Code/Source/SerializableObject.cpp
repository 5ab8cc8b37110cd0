/*
 * Ties an object's members to JSON and to editor widgets through a list of heap-allocated fields,
 * each made from a key and a member pointer. AddField fills the list; Deserialize, Serialize and
 * DrawEditor walk it in registration order, so a member must be registered before they can reach
 * it. The object owns the fields, not what they point to.
 */
#include "SerializableObject.h"

#include "Logger.h"
#include "SerializeArray.h"
#include "SerializeSimple.h"
#include "SerializeString.h"
#include "SerializeVector.h"

namespace Halvern
{

namespace
{
void CheckCount(int count)
{
    if (count < 0)
        throw std::logic_error("A fixed array field needs an element count of 0 or more.");
}
} // namespace

SerializableObject::SerializableObject(const std::string& name) : HalvernObject(name) {}

// The field list stays behind: its entries carry pointers handed over by the other object, and
// both destructors would delete them. The copy has to register its own.
SerializableObject::SerializableObject(const SerializableObject& other) : HalvernObject(other) {}

SerializableObject::~SerializableObject()
{
    for (SerializeField* field : fields)
        delete field;
}

void SerializableObject::DrawEditor()
{
    if (!SerializeField::EditorActive())
        return;
    // OnFieldChanged runs inside this loop, so a handler must not add fields: push_back could
    // invalidate the iteration.
    for (SerializeField* field : fields)
        if (field->DrawEditor())
            OnFieldChanged(field);
}

// A missing member only logs a warning and its field is not read, so the current value stays as
// the default.
void SerializableObject::Deserialize(const JsonValue& value)
{
    HV_LOG(Logger::INFO, "Reading through \"", name, "\"...");
    // A value that is not an object is read as an object without members.
    const bool isObject = value.IsObject();
    for (SerializeField* field : fields)
    {
        const JsonValue* member = nullptr;
        if (isObject)
        {
            // The first occurrence of a repeated key counts.
            const JsonValue key(rapidjson::StringRef(field->name.c_str(), field->name.size()));
            // FindMember needs an object, hence the isObject guard.
            const auto found = value.FindMember(key);
            if (found != value.MemberEnd())
                member = &found->value;
        }
        if (member == nullptr)
        {
            HV_LOG(Logger::WARNING, "Failed to find member: \"", field->name, "\"!");
            continue;
        }
        HV_LOG(Logger::INFO, "Reading through \"", field->name, "\"...");
        const SerializeField::KeyScope key(field->name);
        field->Read(*member);
    }
}

void SerializableObject::Serialize(JsonValue& target, JsonAllocator& allocator)
{
    if (!target.IsObject())
        target.SetObject();
    for (SerializeField* field : fields)
    {
        JsonValue written;
        field->Write(written, allocator);
        // The key is referenced, not copied, so the fields must outlive the target's use.
        // AddMember does not look for duplicates: members already in the target stay.
        target.AddMember(rapidjson::StringRef(field->name.c_str(), field->name.size()), written, allocator);
    }
}

void SerializableObject::AddField(const std::string& key, float* member)
{
    fields.push_back(new SerializeSimple<float>(key, member));
}

void SerializableObject::AddField(const std::string& key, bool* member)
{
    fields.push_back(new SerializeSimple<bool>(key, member));
}

void SerializableObject::AddField(const std::string& key, int* member)
{
    fields.push_back(new SerializeSimple<int>(key, member));
}

void SerializableObject::AddField(const std::string& key, unsigned int* member)
{
    fields.push_back(new SerializeSimple<unsigned int>(key, member));
}

void SerializableObject::AddField(const std::string& key, std::string* member)
{
    fields.push_back(new SerializeString(key, member));
}

void SerializableObject::AddField(const std::string& key, float* first, int count)
{
    // Checked before the cast, which would turn -1 into a huge unsigned count. A null pointer then
    // registers nothing, while a count of 0 still adds an empty field.
    CheckCount(count);
    if (first != nullptr)
        fields.push_back(new SerializeArray<float>(key, first, static_cast<unsigned int>(count)));
}

void SerializableObject::AddField(const std::string& key, int* first, int count)
{
    CheckCount(count);
    if (first != nullptr)
        fields.push_back(new SerializeArray<int>(key, first, static_cast<unsigned int>(count)));
}

void SerializableObject::AddField(const std::string& key, std::vector<float>* member)
{
    fields.push_back(new SerializeVector<float>(key, member));
}

void SerializableObject::AddField(const std::string& key, std::vector<int>* member)
{
    fields.push_back(new SerializeVector<int>(key, member));
}

void SerializableObject::AddField(const std::string& key, std::vector<std::string>* member)
{
    fields.push_back(new SerializeVector<std::string>(key, member));
}

} // namespace Halvern
