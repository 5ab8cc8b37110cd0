#pragma once

#include "HalvernObject.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Halvern
{

class MouseButtonEvent;
class NamedEvent;
class Space;
class TextureSource;

// Where a new space goes in the front-to-back list.
enum class SpacePlacement : std::int32_t
{
    Front = 0,
    Back = 1,
    // Just before or after the reference; at the back when it is not in the list.
    BeforeReference = 2,
    AfterReference = 3,
};

// A space to create at the space manager's next update.
struct SpaceRequest
{
    std::string name;
    // The first game state's file name, without folder and extension.
    std::string gameStateFile;
    Space* reference = nullptr;
    SpacePlacement placement = SpacePlacement::Front;
};

// Owns the spaces, front to back, creates and removes them only at the start of
// its update (so code inside a space may ask for both at any time), relays the
// mouse buttons front to back up to the first space that blocks input and the
// window events to every space. Also the common target of game-wide events.
class SpaceManager : public HalvernObject
{
public:
    static SpaceManager* GetInstance();

    ~SpaceManager() override;

    // Connects the window-event and mouse-button relays.
    void Init() override;
    // Queued creations, then queued removals, then hover routing and each space's update.
    void Update(float dt) override;
    void FixedUpdate(float dt) override;
    // Each space's Draw, front first, the front-most clearing opaquely; then,
    // unless in debug mode, the composite.
    void Draw() override;
    // Each space's DebugDraw, back first; then, in debug mode, the composite.
    void DebugDraw() override;
    // Deletes every space, front first; queued requests are dropped.
    void Shutdown() override;

    // Queues a new space for the next update, placed in front.
    void AddSpace(const std::string& name, const std::string& gameStateFile, Space* reference = nullptr);
    // Queues the front-most space of that exact name for removal; a queued creation is not found.
    void RemoveSpace(const std::string& name);
    // Queues a space of the list for removal at the next update. A space already
    // queued is not queued again.
    void QueueRemoval(Space* space);
    // The front-most space of that exact name; null when none.
    Space* FindSpace(const std::string& name) const;
    // Whether the space is in the list (not yet removed).
    bool HasSpace(const Space* space) const;
    // Creates, places, loads and initialises a space at once and queues its first game state.
    Space* CreateSpace(const SpaceRequest& request);
    // Draws every space's finished picture (in debug mode its bare scene) over
    // the window's screen view, back to front. Nothing without a window.
    void Composite();

    void RelayWindowEvent(const NamedEvent* event);
    void RelayMouseButtonPressed(const MouseButtonEvent* event);
    void RelayMouseButtonReleased(const MouseButtonEvent* event);

    // Owned; the front-most space first.
    const std::vector<Space*>& GetSpaces() const { return spaces; }
    const std::vector<Space*>& GetRemovalQueue() const { return removalQueue; }

private:
    SpaceManager();

    void RelayMouseButton(const MouseButtonEvent* event, const char* name);
    // A removal in play also lets the GL textures of its pictures go where
    // nothing shows them any more; the shutdown does not.
    void DeleteSpace(Space* space, bool releasePictures = false);
    // The texture sources of these paths give their GL textures back unless
    // a space or a prototype still shows them.
    void ReleasePicturesNoneShows(const std::set<std::string>& paths);

    std::vector<Space*> spaces;
    std::vector<SpaceRequest*> creationQueue;
    std::vector<Space*> removalQueue;
};

} // namespace Halvern
