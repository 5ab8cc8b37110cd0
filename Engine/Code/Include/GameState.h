#pragma once

#include "SerializableObject.h"

#include <string>
#include <vector>

namespace Halvern
{

class Space;

// One screen of a space, read from "Assets/GameStates/<name>.gstate": the space's
// time and graphics settings and its root game objects. Screens of the game derive
// from it; every state is named "GameState", the key its file is read under.
class GameState : public SerializableObject
{
public:
    GameState();
    ~GameState() override;

    // Own fields, then "TimeSpace" and "GraphicsSpace" into the space's records, then
    // one pending object of the space per member of "Objects". An object that fails to
    // build is dropped with a warning and the others load.
    void Deserialize(const JsonValue& value) override;
    // The same shape: own fields, both records and every active root object of the space.
    void Serialize(JsonValue& target, JsonAllocator& allocator) override;

    // Starts decoding, on worker threads, the pictures the objects of the named state
    // ("Assets/GameStates/<name>.gstate") show, so that reading the state later takes
    // them decoded. A file that cannot be read or parsed starts nothing: reading the
    // state reports it.
    static void DecodePicturesAhead(const std::string& name);
    // The image files of those pictures not cached yet, as texture loads name them.
    static std::vector<std::string> PicturesOf(const std::string& name);

    // The space whose game-state manager holds this state; std::logic_error otherwise.
    Space* GetSpace() const;
};

} // namespace Halvern
