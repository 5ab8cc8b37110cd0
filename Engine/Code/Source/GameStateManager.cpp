/*
 * Runs one game state at a time and swaps it only at the start of Update. The pointers current and
 * next encode the request: equal means carry on, a different next means replace, and a null next
 * beside a live current means restart. Requests therefore only move pointers, and the teardown,
 * file reading and Init happen together in the following Update. The manager owns both states and
 * deletes them itself.
 */
#include "GameStateManager.h"

#include "AudioSystem.h"
#include "GameState.h"
#include "Logger.h"
#include "Parser.h"
#include "Space.h"

#include <stdexcept>

namespace Halvern
{

GameStateManager::GameStateManager() : HalvernObject("GameStateManager") {}

GameStateManager::~GameStateManager()
{
    DeleteStates();
}

void GameStateManager::DeleteStates()
{
    // Outside a change both pointers name the same state, which must be deleted once.
    if (current != next)
        delete current;
    delete next;
    current = nullptr;
    next = nullptr;
}

Space* GameStateManager::OwnerSpace() const
{
    auto* space = dynamic_cast<Space*>(parent);
    if (space == nullptr)
        throw std::logic_error("EXCEPTION: GameStateManager requires Space parent (SetNextGameState).");
    return space;
}

std::string GameStateManager::FilePath(const std::string& name)
{
    return "Assets/GameStates/" + name + ".gstate";
}

void GameStateManager::SetNextGameState(GameState* state, const std::string& file)
{
    // A null state is ignored because a null next would mean restart.
    if (state == nullptr)
        return;
    state->parent = this;
    // A pending state has never run, so nothing but this manager knows it.
    if (next != nullptr && next != current && next != state)
        delete next;
    pendingFile = file;
    next = state;
}

void GameStateManager::RequestRestart()
{
    if (current == nullptr)
        return;
    // Drops a replacement that is still waiting, but never the running state.
    if (next != current)
        delete next;
    next = nullptr;
}

void GameStateManager::Update(float dt)
{
    if (next != current)
    {
        // Throws before anything is cleared if the parent is not a Space.
        Space* space = OwnerSpace();
        space->objectManager.Clear();
        space->particleManager.Clear();
        if (space->GetName() == "MainSpace")
            AudioSystem::GetInstance()->StopAllEvents();

        if (next != nullptr)
        {
            if (current != nullptr)
            {
                current->Shutdown();
                current->Unload();
                delete current;
            }
            current = next;
            LoadPendingFile(space);
            current->Load();
        }
        else
        {
            // A restart keeps the same object and skips Unload and Load, so only Shutdown and Init
            // run again.
            next = current;
            current->Shutdown();
            LoadPendingFile(space);
        }
        current->Init();
    }
    if (current != nullptr)
        current->Update(dt);
}

void GameStateManager::LoadPendingFile(Space* space)
{
    if (!pendingFile.empty())
    {
        HV_LOG(Logger::DEBUG, "Reading the game state \"", pendingFile, "\" into ", space->GetName());
        Parser parser(FilePath(pendingFile));
        Parser::Read(current, parser.root, parser.path);
        currentFile = pendingFile;
        pendingFile.clear();
    }
    // Runs even when no file was named, so it comes before Init on both paths.
    space->objectManager.FlushPending();
    HV_LOG(Logger::DEBUG, space->GetName(), " starts its game state with ",
           space->objectManager.GetActiveObjects().size(), " objects");
}

void GameStateManager::Draw()
{
    if (current != nullptr)
        current->Draw();
}

void GameStateManager::Shutdown()
{
    if (current != nullptr)
    {
        // Only the running state gets these calls; one still waiting was never loaded and is just
        // deleted.
        current->Shutdown();
        current->Unload();
    }
    DeleteStates();
}

} // namespace Halvern
