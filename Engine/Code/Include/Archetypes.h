#pragma once

#include "Parser.h"
#include "SerializableObject.h"

#include <string>
#include <unordered_map>

namespace Halvern
{

class GameObject;

// The named prototype game objects of "Assets/Archetypes.coglist". The file is
// parsed once, when the system is created; each prototype is built from it on
// its first request and kept. Spawning code copies a prototype.
class Archetypes : public SerializableObject
{
public:
    static Archetypes* GetInstance();

    // Frees the document; prototypes still held are left to Shutdown.
    ~Archetypes() override;
    // Deletes every prototype with its descendants.
    void Shutdown() override;
    // Builds every archetype of the value's "Archetypes" object at once; one that
    // fails is logged and dropped.
    void Deserialize(const JsonValue& value) override;
    // Writes the prototypes built so far under "Archetypes".
    void Serialize(JsonValue& target, JsonAllocator& allocator) override;

    // The prototype of that name, built on first request; owned by the system, never
    // to be changed or deleted. Throws when the archetype cannot be built.
    static GameObject* GetArchetype(const std::string& name);
    // The data an archetype is built from, as the list holds it; null when the list has no such object.
    static const JsonValue* FindData(const std::string& name);
    // Stores a prototype under a name, deleting one stored before under it.
    void SetArchetype(const std::string& name, GameObject* object);

    std::unordered_map<std::string, GameObject*> prototypesByName;
    Parser listFile;

private:
    Archetypes();
};

} // namespace Halvern
