#pragma once

#include "SerializableObject.h"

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

    // The space whose game-state manager holds this state; std::logic_error otherwise.
    Space* GetSpace() const;
};

} // namespace Halvern
