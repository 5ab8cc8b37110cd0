#pragma once

#include "Json.h"

#include <string>

namespace Halvern
{

class SerializableObject;

// Reads one JSON data file: a top-level object holding, under the reading
// object's name, the object's field keys. Comments are allowed.
class Parser
{
public:
    enum class Mode
    {
        Read = 0,  // parse the file at construction
        Write = 1, // start from an empty object, read nothing
    };

    // In Read mode the file is parsed at once; construction throws what parsing throws.
    explicit Parser(const std::string& path, Mode mode = Mode::Read);
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    void ParseFile();

    // Hands the object the member of `value` named after the object.
    static void Read(SerializableObject* object, const JsonValue& value);
    // The same, for a value from that file: a field's type mismatch names it.
    static void Read(SerializableObject* object, const JsonValue& value, const std::string& file);

    // Owns every node of the parsed tree, `root`'s included.
    JsonDocument document;
    // The file's top-level object; valid while this Parser lives.
    JsonValue root;
    // As passed: the file is opened through NativePath, messages show it as written.
    std::string path;
    Mode mode;
};

} // namespace Halvern
