#pragma once

#include "GameStateManager.h"
#include "GraphicsSpace.h"
#include "ObjectSpace.h"
#include "ParticleManager.h"
#include "TimeSpace.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace Halvern
{

class ChangeGamestateEvent;
class GameObject;
class MouseButtonEvent;
class NamedEvent;
class ShaderSource;
class Texture;
class TextureSource;
class ViewportView;

// One full-screen pass of a space's post-effect chain.
struct PostEffect
{
    // The resource manager's; its resource name ("Chromatic", "Vignette", "Wavy")
    // is how the game's camera finds the pass.
    ShaderSource* shader = nullptr;
    bool enabled = false;
};

// One layer of the running game with its own objects, game state, particles,
// clock and graphics settings. The space manager owns every space, calls its
// stages and relays input to it; the space passes clicks and hover changes on
// to the objects under the cursor.
class Space : public ObjectSpace
{
public:
    Space(const std::string& name, TimeSpace timeSpace, GraphicsSpace graphicsSpace);
    // Shuts down and deletes every object; the views go in Unload.
    ~Space() override;

    // Makes the scene and effect views with their colour textures, sized to the
    // window's framebuffer once it exists, and fetches the post-effect shaders.
    void Load() override;
    // Connects the space's handlers on itself and starts the particles.
    void Init() override;
    // New objects become active and destroyed ones go, even while paused; then,
    // unless paused, objects, game state and particles advance by dt x timeScale.
    void Update(float dt) override;
    void FixedUpdate(float dt) override;
    // Re-sorts by depth when needed, draws objects, game state and particles into
    // the scene view, then (unless in debug mode) runs the post-effect chain.
    void Draw() override;
    // Debug outlines over the scene drawn this frame; no particles, no post effects.
    void DebugDraw() override;
    // Ends the current game state; the objects are shut down by the destructor.
    void Shutdown() override;
    // Deletes the views, their textures and texture sources.
    void Unload() override;

    // The scene with the space's tint into effect view 1 (a white tint through
    // the default shader leaves the scene as it is), then every enabled post
    // effect in turn, ping-ponging between the two effect views; the last
    // picture written becomes outputTextureSource. An effect shader writes every
    // pixel of its target: it is not cleared first, so an effect must not discard.
    void RunPostEffects();
    // Gives back the storage of the views' targets (see ViewportView::ReleaseStorage).
    void ReleaseTargets();
    // Its finished picture has no alpha: composited, it covers every space behind it.
    bool CoversWhatIsBehind() const;

    // The first live active object named exactly `name`; pending objects are not found.
    GameObject* FindObject(std::string name) const;
    // Queues a switch to "Assets/GameStates/<file>.gstate" for the next update.
    void SetNextGameState(const std::string& file);

    // Hover routing: "MouseExit" to every hovered object no longer under the cursor,
    // then "MouseEnter" or "MouseHover" to the reactive objects under it, front first,
    // up to the first that blocks events. Run by the space manager before Update.
    void UpdateHover();

    // A window pixel (origin top-left) in this space's world; unchanged without a window.
    glm::vec2 WindowToWorld(glm::vec2 pixel) const;

    // The object drawn on top first: ascending z.
    static bool ByDepthAscending(const GameObject* a, const GameObject* b);
    // Has a Reactive that the cursor is over.
    static bool IsHovered(const GameObject* object);

    // "MouseButtonPressed" / "MouseButtonReleased" to the space itself, then to the
    // objects under the cursor, front first, up to the first that blocks events.
    void OnMouseButtonPressedFromManager(const MouseButtonEvent* event);
    void OnMouseButtonReleasedFromManager(const MouseButtonEvent* event);
    // Fades "MainSpace" over to the event's game state, whichever space received it.
    void OnChangeGamestate(const ChangeGamestateEvent* event);
    // Fades this space out, then queues it for removal.
    void OnDestroySpace(const NamedEvent* event);
    // Resizes the views to the window's framebuffer; a size of zero is ignored.
    void OnWindowResized(const NamedEvent* event);

    static constexpr float kSceneWidth = 1920.0f;
    static constexpr float kSceneHeight = 1080.0f;
    static constexpr float kSceneAspect = 1.7777778f;
    // The fades started by "ChangeGamestate" and "DestroySpace".
    static constexpr float kFadeSeconds = 0.5f;
    // The post-effect shaders, written exactly so: the doubled slashes are part of
    // their cache keys.
    static constexpr const char* kChromaticPath = "Assets//Shaders//Chromatic.hvs";
    static constexpr const char* kVignettePath = "Assets//Shaders//Vignette.hvs";
    static constexpr const char* kWavyPath = "Assets//Shaders//Wavy.hvs";

    GameStateManager gameStateManager;
    ParticleManager particleManager;
    TimeSpace timeSpace;
    GraphicsSpace graphicsSpace;
    // The space's camera and the reference for window positions; null until Load.
    ViewportView* sceneView = nullptr;
    ViewportView* effectViews[2] = {nullptr, nullptr};
    // The views' colour targets (RGB, no path) and their sources; owned, null until Load.
    Texture* sceneTexture = nullptr;
    Texture* effectTextures[2] = {nullptr, nullptr};
    TextureSource* sceneTextureSource = nullptr;
    TextureSource* effectTextureSources[2] = {nullptr, nullptr};
    // The finished picture: one of the effect texture sources, set by every run of the chain.
    TextureSource* outputTextureSource = nullptr;
    // "Chromatic" (on unless the space is suspended), "Vignette" and "Wavy" (off).
    std::vector<PostEffect> postEffects;
    // Multiplied into the finished picture; the transitioner fades it.
    glm::vec4 tint{1.0f, 1.0f, 1.0f, 1.0f};
    // Clicks and hover stop at this space; every space but "MainSpace" is made to block.
    bool blocksInput = false;

private:
    void RouteMouseButton(const MouseButtonEvent* event, const char* name);
    // The objects under a window pixel, front first, cut after the first blocking one.
    std::vector<GameObject*> ObjectsUnder(glm::vec2 world, bool cutAtBlocker) const;
    void ResizeViews(int width, int height);
    // The graphics space's shader and texture source, fetched on first use, as the
    // renderer's defaults.
    void UseGraphicsDefaults();
};

} // namespace Halvern
