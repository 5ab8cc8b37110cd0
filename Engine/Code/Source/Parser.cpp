#include "Parser.h"

#include "FilePath.h"
#include "Logger.h"
#include "SerializableObject.h"

#include <rapidjson/memorystream.h>

namespace Halvern
{

Parser::Parser(const std::string& path, Mode mode) : path(path), mode(mode)
{
    if (mode == Mode::Read)
        ParseFile();
    else
        document.SetObject();
}

void Parser::ParseFile()
{
    std::string text;
    if (!ReadWholeFile(path, text))
        HV_FAIL("Failed to load the file: \"" + path + "\" for reading!");

    // Iterative, so no nesting depth can exhaust the stack. A plain memory stream,
    // like a file stream, reads a byte-order mark as text (and fails on it).
    // RapidJSON takes a NUL byte for the end of the text: a file holding one
    // fails rather than having what follows the NUL ignored.
    constexpr unsigned flags = rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag;
    rapidjson::MemoryStream stream(text.data(), text.size());
    const bool parsed = text.find('\0') == std::string::npos && !document.ParseStream<flags>(stream).HasParseError();
    if (!parsed)
        HV_LOG(Logger::ERROR, "Failed to parse through the file: \"", path, "\"!");
    if (!parsed || !document.IsObject())
        HV_FAIL("Failed to find the root object of: \"" + path + "\"");

    // The nodes stay in the document's allocator.
    root = document.Move();
    document.SetObject();
}

void Parser::Read(SerializableObject* object, const JsonValue& value, const std::string& file)
{
    const SerializeField::FileScope scope(file);
    Read(object, value);
}

void Parser::Read(SerializableObject* object, const JsonValue& value)
{
    if (object == nullptr)
    {
        HV_LOG(Logger::ERROR, "Failed to load a null object.");
        throw std::runtime_error("Failed to load a null exception");
    }
    const std::string& name = object->GetName();
    if (value.IsObject())
    {
        const JsonValue key(rapidjson::StringRef(name.c_str(), name.size()));
        const auto found = value.FindMember(key);
        if (found != value.MemberEnd())
        {
            object->Deserialize(found->value);
            return;
        }
    }
    HV_FAIL("Failed to read : \"" + name + "\"!");
}

} // namespace Halvern
