#pragma once

#include "HalvernObject.h"

#include <string>

namespace Halvern
{

class GameState;
class Space;

// Runs one game state of its space and switches to the next one inside the
// space's update: the space's objects and particles are cleared, the pending
// file is read into the space and the new state is started.
class GameStateManager : public HalvernObject
{
public:
    GameStateManager();
    GameStateManager(const GameStateManager&) = delete;
    GameStateManager& operator=(const GameStateManager&) = delete;
    // Deletes both states.
    ~GameStateManager() override;

    // Performs a pending switch or restart, then updates the current state.
    void Update(float dt) override;
    void Draw() override;
    // The current state's Shutdown and Unload; then both states are deleted.
    void Shutdown() override;

    // Queues `state` (taking ownership) to be read from "Assets/GameStates/<file>.gstate"
    // at the next update. An earlier pending state that never ran is deleted unread.
    void SetNextGameState(GameState* state, const std::string& file);
    // Asks for the current state to start over at the next update: its objects are
    // cleared and it gets Shutdown and Init again, but no file is read unless one is
    // still pending.
    void RequestRestart();
    // Reads the pending file, if any, into the current state, then makes the space's
    // pending objects active so that the state finds them from its Load and Init.
    void LoadPendingFile(Space* space);

    // The folder and extension of a game-state name's file.
    static std::string FilePath(const std::string& name);

    GameState* current = nullptr;
    // Equal to current when nothing is pending; null with a current state: a restart.
    GameState* next = nullptr;
    // Emptied once read.
    std::string pendingFile;
    // The file the running state was last read from, for a restart that reads it again.
    std::string currentFile;

private:
    void DeleteStates();
    Space* OwnerSpace() const;
};

} // namespace Halvern
