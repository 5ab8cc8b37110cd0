/*
 * Keeps one prototype GameObject per archetype name and owns it until a replacement or Shutdown
 * deletes it. Prototypes arrive in two ways: GetArchetype builds a missing one on demand from the
 * list file, and Deserialize builds a whole list at once; both store through SetArchetype.
 * FindData reads the raw JSON of the list file and ignores the stored prototypes. A pointer from
 * GetArchetype is valid until its name is set to another object or Shutdown runs.
 */
#include "Archetypes.h"

#include "GameObject.h"
#include "Logger.h"
#include "TextureSource.h"

#include <exception>
#include <stdexcept>

namespace Halvern
{

namespace
{
// The member of an object value, null when the value is no object or lacks it.
const JsonValue* Member(const JsonValue& value, const std::string& key)
{
    if (!value.IsObject())
        return nullptr;
    // StringRef copies nothing: the temporary value borrows key's characters for the lookup. The
    // explicit length lets a name with an embedded null character compare in full.
    const auto found = value.FindMember(JsonValue(rapidjson::StringRef(key.c_str(), key.size())));
    return found == value.MemberEnd() ? nullptr : &found->value;
}
} // namespace

Archetypes* Archetypes::GetInstance()
{
    static Archetypes instance;
    return &instance;
}

Archetypes::Archetypes() : SerializableObject("ArchetypeSystem"), listFile("Assets/Archetypes.coglist")
{
    prototypesByName.reserve(100);
}

Archetypes::~Archetypes() = default;

// The destructor deletes no prototype, so they are freed here. Clearing the map drops the dangling
// pointers, and a later GetArchetype builds its object anew.
void Archetypes::Shutdown()
{
    for (auto& [name, prototype] : prototypesByName)
        GameObject::DeleteTree(prototype);
    prototypesByName.clear();
}

GameObject* Archetypes::GetArchetype(const std::string& name)
{
    Archetypes* system = GetInstance();
    auto found = system->prototypesByName.find(name);
    if (found != system->prototypesByName.end())
        return found->second;

    GameObject* object = new GameObject(name);
    // A prototype is never drawn; its pictures wait for a clone that is.
    const TextureSource::UploadWhenDrawn deferred;
    try
    {
        const JsonValue* listed = Member(system->listFile.root, "ArchetypeSystem");
        const JsonValue* archetypes = listed ? Member(*listed, "Archetypes") : nullptr;
        // Present but not objects: a damaged list, not an empty one.
        if ((listed && !listed->IsObject()) || (archetypes && !archetypes->IsObject()))
        {
            HV_LOG(Logger::ERROR, "The archetype list of \"", system->listFile.path, "\" is not an object.");
            throw std::runtime_error("bad archetype list");
        }
        // With no archetype section in the list nothing is read, and the bare object is stored and
        // returned below.
        if (archetypes != nullptr)
        {
            const JsonValue* archetype = Member(*archetypes, name);
            if (archetype != nullptr && !archetype->IsObject())
            {
                HV_LOG(Logger::ERROR, "The archetype \"", name, "\" is not an object.");
                throw std::runtime_error("bad archetype");
            }
            Parser::Read(object, *archetypes, system->listFile.path);
        }
    }
    catch (const std::exception&)
    {
        // Nothing has been stored yet, so the partly built tree is freed here. The caller gets one
        // general message; the two shape checks above have already logged their cause.
        GameObject::DeleteTree(object);
        throw std::runtime_error("Attempted to get an archetype with name: " + name + ". " + "It could not be found");
    }
    system->SetArchetype(name, object);
    return object;
}

const JsonValue* Archetypes::FindData(const std::string& name)
{
    const JsonValue* listed = Member(GetInstance()->listFile.root, "ArchetypeSystem");
    const JsonValue* archetypes = listed ? Member(*listed, "Archetypes") : nullptr;
    const JsonValue* archetype = archetypes ? Member(*archetypes, name) : nullptr;
    return archetype != nullptr && archetype->IsObject() ? archetype : nullptr;
}

// Takes ownership of object. Setting the same pointer again under its name keeps it, while a
// different one deletes the tree stored before. An object belongs under one name, since Shutdown
// deletes each stored pointer.
void Archetypes::SetArchetype(const std::string& name, GameObject* object)
{
    object->archetypeName = name;
    auto [at, added] = prototypesByName.try_emplace(name, object);
    if (!added && at->second != object)
    {
        GameObject::DeleteTree(at->second);
        at->second = object;
    }
}

// Expects the object that holds "Archetypes", one level below the root where GetArchetype starts.
// An entry that fails to read is deleted and skipped so that the others still load, and for a name
// listed twice the later readable entry wins.
void Archetypes::Deserialize(const JsonValue& value)
{
    const JsonValue* archetypes = Member(value, "Archetypes");
    if (archetypes == nullptr || !archetypes->IsObject())
    {
        HV_LOG(Logger::WARNING, "Did not find an archetype list to read from.");
        return;
    }
    const TextureSource::UploadWhenDrawn deferred;
    for (auto member = archetypes->MemberBegin(); member != archetypes->MemberEnd(); ++member)
    {
        if (!member->value.IsObject())
            continue;
        const std::string name(member->name.GetString(), member->name.GetStringLength());
        GameObject* object = new GameObject(name);
        try
        {
            object->Deserialize(member->value);
        }
        catch (const std::exception& e)
        {
            HV_LOG(Logger::ERROR, "Failed to read archetype: ", e.what());
            GameObject::DeleteTree(object);
            continue;
        }
        SetArchetype(name, object);
    }
}

void Archetypes::Serialize(JsonValue& target, JsonAllocator& allocator)
{
    SerializableObject::Serialize(target, allocator);
    JsonValue written(rapidjson::kObjectType);
    for (auto& [name, prototype] : prototypesByName)
    {
        JsonValue value(rapidjson::kObjectType);
        prototype->Serialize(value, allocator);
        // The key borrows the map's string, so target must be written out before this entry leaves
        // the map. AddMember moves value and leaves it null.
        written.AddMember(rapidjson::StringRef(name.c_str(), name.size()), value, allocator);
    }
    target.AddMember("Archetypes", written, allocator);
}

} // namespace Halvern
