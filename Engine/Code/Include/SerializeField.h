#pragma once

#include "Json.h"

#include <string>

namespace Halvern
{

// One configurable member of a SerializableObject: read from the JSON value
// under its key, written back into JSON, and shown in the inspector.
class SerializeField
{
public:
    SerializeField(const std::string& name, int type);
    SerializeField(const SerializeField&) = delete;
    SerializeField& operator=(const SerializeField&) = delete;
    virtual ~SerializeField() = default;

    virtual void Read(const JsonValue& value) = 0;
    virtual void Write(JsonValue& target, JsonAllocator& allocator) = 0;
    // True when the user changed the member.
    virtual bool DrawEditor() { return false; }
    virtual void SetValue(const JsonValue& value);
    virtual JsonValue& GetValue();

    // Returns when the value has the expected JSON type; otherwise reports the mismatch and throws.
    static void CheckType(int expected, const JsonValue& value);
    // Throws "There was a serialized mismatch between a <expected> and <found>."; the logged
    // line adds the key and the file being read, where scopes name them.
    [[noreturn]] static void ReportMismatch(const char* expected, int found);

    // While one lives, mismatch reports name this data file.
    class FileScope
    {
    public:
        explicit FileScope(const std::string& file);
        ~FileScope();
        FileScope(const FileScope&) = delete;
        FileScope& operator=(const FileScope&) = delete;

    private:
        const std::string* previous;
    };
    // While one lives, mismatch reports name this key, the field's being read.
    class KeyScope
    {
    public:
        explicit KeyScope(const std::string& key);
        ~KeyScope();
        KeyScope(const KeyScope&) = delete;
        KeyScope& operator=(const KeyScope&) = delete;

    private:
        const std::string* previous;
    };
    // Inspector widgets only draw inside an ImGui frame; the game never makes one.
    static bool EditorActive();

    // The JSON key, also the inspector label.
    std::string name;
    // Expected JSON type (RapidJSON's numbering).
    int type;
    // The field's own JSON image of the member, refreshed by GetValue.
    JsonValue value;

private:
    static thread_local inline const std::string* readingFile = nullptr;
    static thread_local inline const std::string* readingKey = nullptr;
};

} // namespace Halvern
