#include "GameState.h"

#include "Archetypes.h"
#include "FilePath.h"
#include "GameObject.h"
#include "GameStateManager.h"
#include "Logger.h"
#include "ResourceManager.h"
#include "Space.h"
#include "Texture.h"

#include <exception>
#include <rapidjson/document.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace Halvern
{

namespace
{
// Reads a settings record from the state's member of that record's name. A member
// that is there but no object is bad data: the space keeps its settings.
void ReadRecord(SerializableObject& record, const JsonValue& state)
{
    const std::string& key = record.GetName();
    const auto found = state.FindMember(rapidjson::StringRef(key.c_str(), key.size()));
    if (found == state.MemberEnd())
        return;
    if (!found->value.IsObject())
    {
        HV_LOG(Logger::WARNING, "The game state's \"", key, "\" is not an object; the space keeps its settings.");
        return;
    }
    record.Deserialize(found->value);
}

// Parsed without recursion: the look-ahead runs before any reader could refuse a file's depth.
constexpr unsigned kLookAheadFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag;

// The pictures a texture source file names, with the resource root before each.
void AddPicturesOfSource(const std::string& source, std::vector<std::string>& pictures)
{
    ResourceManager* resources = ResourceManager::GetInstance();
    if (source.empty() || resources->IsCached(source))
        return;
    const std::string& root = resources->GetRootFolder();
    std::string text;
    ReadWholeFile(root.empty() ? source : root + "/" + source, text);
    rapidjson::Document fields;
    fields.Parse<kLookAheadFlags>(text.c_str(), text.size());
    if (fields.HasParseError() || !fields.IsObject() || fields.MemberCount() == 0 ||
        !fields.MemberBegin()->value.IsObject())
        return;
    const JsonValue& record = fields.MemberBegin()->value;
    for (const char* key : {"diffuseDir", "specularDir", "normalDir"})
    {
        const auto dir = record.FindMember(key);
        if (dir != record.MemberEnd() && dir->value.IsString() && dir->value.GetStringLength() > 0)
            pictures.push_back(root + std::string(dir->value.GetString(), dir->value.GetStringLength()));
    }
}

// The image files named by the texture sources ("textureDir") anywhere in
// the value that are not cached yet, in the order the file names them. A
// source file that cannot be read adds nothing: loading it reports why.
void AddPicturesOf(const JsonValue& value, std::vector<std::string>& pictures)
{
    // Its own stack, not the thread's: a value may nest as deep as its file. Each entry is
    // a value to walk, or (source) a texture source's path; children go on in reverse.
    struct Pending
    {
        const JsonValue* value;
        bool source;
    };
    std::vector<Pending> pending{{&value, false}};
    while (!pending.empty())
    {
        const Pending next = pending.back();
        pending.pop_back();
        const JsonValue& v = *next.value;
        if (next.source)
            AddPicturesOfSource(std::string(v.GetString(), v.GetStringLength()), pictures);
        else if (v.IsArray())
            for (auto element = v.End(); element != v.Begin();)
                pending.push_back({&*--element, false});
        else if (v.IsObject())
            for (auto member = v.MemberEnd(); member != v.MemberBegin();)
            {
                --member;
                pending.push_back({&member->value, member->name == "textureDir" && member->value.IsString()});
            }
    }
}

// Lays an object's members over its archetype's data: each component's fields
// one by one, every other member (a child included) whole.
void LayOver(JsonValue& base, const JsonValue& over, JsonAllocator& allocator)
{
    for (const auto& member : over.GetObject())
    {
        if (member.name == "Archetype")
            continue;
        const auto found = base.FindMember(member.name);
        if (found == base.MemberEnd())
        {
            base.AddMember(JsonValue(member.name, allocator), JsonValue(member.value, allocator), allocator);
            continue;
        }
        const bool nested = member.name == "Components" || member.name == "Children";
        if (nested && found->value.IsObject() && member.value.IsObject())
        {
            for (const auto& item : member.value.GetObject())
            {
                const auto old = found->value.FindMember(item.name);
                if (member.name == "Components" && old != found->value.MemberEnd() && old->value.IsObject() &&
                    item.value.IsObject())
                    LayOver(old->value, item.value, allocator);
                else if (old != found->value.MemberEnd())
                    old->value.CopyFrom(item.value, allocator);
                else
                    found->value.AddMember(JsonValue(item.name, allocator), JsonValue(item.value, allocator),
                                           allocator);
            }
            continue;
        }
        found->value.CopyFrom(member.value, allocator);
    }
}

// An object that names an "Archetype" is read from that archetype's data with its own
// members laid over it; the result goes into `merged`. Null when it names none.
const JsonValue* BuiltOnArchetype(const JsonValue& value, rapidjson::Document& merged)
{
    if (!value.IsObject())
        return nullptr;
    const auto base = value.FindMember("Archetype");
    if (base == value.MemberEnd())
        return nullptr;
    const std::string name = base->value.IsString() ? base->value.GetString() : "";
    const JsonValue* archetype = Archetypes::FindData(name);
    if (archetype == nullptr)
        throw std::runtime_error("there is no archetype \"" + name + "\" to build it on");
    merged.CopyFrom(*archetype, merged.GetAllocator());
    LayOver(merged, value, merged.GetAllocator());
    return &merged;
}

void WriteRecord(SerializableObject& record, JsonValue& target, JsonAllocator& allocator)
{
    JsonValue written(rapidjson::kObjectType);
    record.Serialize(written, allocator);
    const std::string& key = record.GetName();
    target.AddMember(rapidjson::StringRef(key.c_str(), key.size()), written, allocator);
}
} // namespace

GameState::GameState() : SerializableObject("GameState") {}

GameState::~GameState() = default;

Space* GameState::GetSpace() const
{
    const auto* manager = dynamic_cast<const GameStateManager*>(parent);
    if (manager == nullptr)
        throw std::logic_error("EXCEPTION: GameState requires GameStateManager parent (SetNextGameState).");
    auto* space = dynamic_cast<Space*>(manager->parent);
    if (space == nullptr)
        throw std::logic_error("EXCEPTION: GameStateManager requires Space parent (SetNextGameState).");
    return space;
}

void GameState::Deserialize(const JsonValue& value)
{
    SerializableObject::Deserialize(value);
    Space* space = GetSpace();
    if (!value.IsObject())
        return;
    ReadRecord(space->timeSpace, value);
    ReadRecord(space->graphicsSpace, value);

    const auto objects = value.FindMember("Objects");
    if (objects == value.MemberEnd())
        return;
    if (!objects->value.IsObject())
    {
        HV_LOG(Logger::WARNING, "The game state's \"Objects\" is not an object; no objects are created.");
        return;
    }
    // Decoding the pictures is most of the reading: it runs on worker threads
    // while the objects are built, and each texture takes its pixels from there.
    std::vector<std::string> pictures;
    AddPicturesOf(objects->value, pictures);
    Texture::DecodeAhead(pictures);
    for (const auto& member : objects->value.GetObject())
    {
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        GameObject* object = nullptr;
        try
        {
            rapidjson::Document merged;
            const JsonValue* built = BuiltOnArchetype(member.value, merged);
            object = new GameObject(key);
            object->Deserialize(built != nullptr ? *built : member.value);
        }
        catch (const std::exception& e)
        {
            HV_LOG(Logger::WARNING, "Failed to create a game object: \"", key, "\" (", e.what(), ")");
            // Children read before the failure belong to the half-built object.
            GameObject::DeleteTree(object);
            continue;
        }
        space->AddObject(object);
    }
    Texture::DropDecodedAhead();
}

std::vector<std::string> GameState::PicturesOf(const std::string& name)
{
    std::vector<std::string> pictures;
    std::string text;
    if (!ReadWholeFile(GameStateManager::FilePath(name), text))
        return pictures; // reading the state reports it
    rapidjson::Document document;
    document.Parse<kLookAheadFlags>(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return pictures;
    const auto state = document.FindMember("GameState");
    if (state == document.MemberEnd() || !state->value.IsObject())
        return pictures;
    const auto objects = state->value.FindMember("Objects");
    if (objects != state->value.MemberEnd())
        AddPicturesOf(objects->value, pictures);
    return pictures;
}

void GameState::DecodePicturesAhead(const std::string& name)
{
    Texture::DecodeAhead(PicturesOf(name));
}

void GameState::Serialize(JsonValue& target, JsonAllocator& allocator)
{
    SerializableObject::Serialize(target, allocator);
    Space* space = GetSpace();
    WriteRecord(space->timeSpace, target, allocator);
    WriteRecord(space->graphicsSpace, target, allocator);
    JsonValue objects(rapidjson::kObjectType);
    for (GameObject* object : space->objectManager.GetActiveObjects())
    {
        if (object->GetParentObject() != nullptr)
            continue;
        JsonValue written(rapidjson::kObjectType);
        object->Serialize(written, allocator);
        const std::string& key = object->GetName();
        objects.AddMember(rapidjson::StringRef(key.c_str(), key.size()), written, allocator);
    }
    target.AddMember("Objects", objects, allocator);
}

} // namespace Halvern
