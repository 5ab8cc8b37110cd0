#include "Space.h"

#include "Engine.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "GameState.h"
#include "InputManager.h"
#include "Logger.h"
#include "Mesh.h"
#include "Reactive.h"
#include "Renderer.h"
#include "ResourceManager.h"
#include "ShaderSource.h"
#include "Texture.h"
#include "TextureSource.h"
#include "TimeSystem.h"
#include "Transitioner.h"
#include "ViewportView.h"
#include "Window.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace Halvern
{

Space::Space(const std::string& name, TimeSpace timeSpace, GraphicsSpace graphicsSpace)
    : ObjectSpace(name), timeSpace(timeSpace), graphicsSpace(graphicsSpace)
{
    gameStateManager.parent = this;
    particleManager.parent = this;
}

Space::~Space()
{
    // Objects first: their shutdown may still reach the game state and the particles.
    objectManager.Clear();
}

namespace
{
// A colour target of the view's pixel size: RGB, nearest, clamped, no
// pixels. Its view gives it storage.
Texture* MakeTarget(const ViewportView& view)
{
    auto* texture = new Texture();
    texture->width = view.pixelWidth;
    texture->height = view.pixelHeight;
    return texture;
}

// The scene pass's batch, ended however the pass ends.
struct BatchScope
{
    BatchScope() { Renderer::BeginBatch(); }
    ~BatchScope() noexcept(false) { Renderer::EndBatch(); }
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;
};

// The unit quad over a whole effect view.
glm::mat4 FullTarget()
{
    return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f)), glm::vec3(1.0f, 1.0f, 0.0f));
}
} // namespace

void Space::Load()
{
    sceneView = new ViewportView(kSceneWidth, kSceneHeight, 0.0f);
    sceneView->fixedAspect = true;
    sceneView->aspectRatio = kSceneAspect;
    sceneView->UpdateLetterbox();
    // The visible world is 10 units wide around the camera.
    sceneView->baseMatrix =
        glm::inverse(glm::scale(glm::mat4(1.0f), glm::vec3(5.0f, 5.0f / sceneView->aspectRatio, 1.0f)));
    for (ViewportView*& view : effectViews)
    {
        view = new ViewportView(kSceneWidth, kSceneHeight, 0.0f);
        // Only full-screen passes go here: no depth to keep.
        view->needsDepth = false;
        view->deferStorage = true;
        view->UpdateLetterbox();
        // A unit quad covers the whole target.
        view->baseMatrix = glm::inverse(glm::scale(glm::mat4(1.0f), glm::vec3(0.5f, 0.5f, 1.0f)));
    }
    // A space made after the window has had its resize events starts at the
    // window's size, sized before its targets are made.
    if (const Window* window = Engine::GetInstance()->window)
        ResizeViews(window->framebufferWidth, window->framebufferHeight);

    // Every target gets its storage when first drawn into: a space made
    // behind an opaque one, or one whose picture nothing reads, holds none.
    sceneView->deferStorage = true;
    sceneTexture = MakeTarget(*sceneView);
    sceneTextureSource = new TextureSource(sceneTexture);
    sceneView->AttachTexture(0, sceneTexture);
    for (int i = 0; i < 2; ++i)
    {
        effectTextures[i] = MakeTarget(*effectViews[i]);
        effectTextureSources[i] = new TextureSource(effectTextures[i]);
        effectViews[i]->AttachTexture(0, effectTextures[i]);
        effectViews[i]->clearColor = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    }

    ResourceManager* resources = ResourceManager::GetInstance();
    postEffects.clear();
    postEffects.push_back(PostEffect{resources->Get<ShaderSource>(kChromaticPath), !suspended});
    postEffects.push_back(PostEffect{resources->Get<ShaderSource>(kVignettePath), false});
    postEffects.push_back(PostEffect{resources->Get<ShaderSource>(kWavyPath), false});
}

void Space::Init()
{
    EventSystem::Connect(this, this, "MouseButtonPressedFromManager", &Space::OnMouseButtonPressedFromManager);
    EventSystem::Connect(this, this, "MouseButtonReleasedFromManager", &Space::OnMouseButtonReleasedFromManager);
    EventSystem::Connect(this, this, "ChangeGamestate", &Space::OnChangeGamestate);
    EventSystem::Connect(this, this, "DestroySpace", &Space::OnDestroySpace);
    EventSystem::Connect(this, this, "WindowResized", &Space::OnWindowResized);
    particleManager.Init();
}

void Space::Update(float dt)
{
    objectManager.FlushPending();
    objectManager.RemoveDestroyed();
    if (timeSpace.paused)
        return;
    const float now = static_cast<float>(TimeSystem::GetInstance()->totalTime);
    for (const PostEffect& effect : postEffects)
    {
        effect.shader->Bind();
        effect.shader->SetUniform("time", now);
    }
    if (Renderer::glLoaded && !postEffects.empty())
        glUseProgram(0);
    const float scaled = dt * timeSpace.timeScale;
    objectManager.Update(scaled);
    gameStateManager.Update(scaled);
    particleManager.Update(scaled);
}

void Space::FixedUpdate(float dt)
{
    if (timeSpace.paused)
        return;
    const float scaled = dt * timeSpace.timeScale;
    objectManager.FixedUpdate(scaled);
    gameStateManager.FixedUpdate(scaled);
}

void Space::UseGraphicsDefaults()
{
    ResourceManager* resources = ResourceManager::GetInstance();
    if (graphicsSpace.shader == nullptr)
        graphicsSpace.shader = resources->Get<ShaderSource>(graphicsSpace.shaderPath);
    if (graphicsSpace.textureSource == nullptr)
        graphicsSpace.textureSource = resources->Get<TextureSource>(graphicsSpace.texturePath);
    if (graphicsSpace.shader->program != 0)
        Renderer::defaultShader = graphicsSpace.shader;
    Renderer::defaultTextureSource = graphicsSpace.textureSource;
}

void Space::Draw()
{
    UseGraphicsDefaults();
    if (depthOrderDirty)
    {
        objectManager.SortByDepth();
        depthOrderDirty = false;
    }
    if (graphicsSpace.renders)
    {
        if (sceneView != nullptr)
        {
            Renderer::SetView(sceneView);
            Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        // Runs of like draws reach the driver as one; flushed between the
        // three, which may each set GL state of their own.
        const BatchScope batch;
        objectManager.Draw();
        Renderer::Flush();
        gameStateManager.Draw();
        Renderer::Flush();
        particleManager.Draw();
    }
    // Debug mode composites the bare scenes, drawn over by DebugDraw.
    if (!Engine::GetInstance()->debug)
        RunPostEffects();
}

void Space::DebugDraw()
{
    UseGraphicsDefaults();
    if (!graphicsSpace.renders)
        return;
    if (sceneView != nullptr)
    {
        // The colour drawn by Draw stays; the outlines go over everything.
        Renderer::SetView(sceneView);
        Renderer::Clear(GL_DEPTH_BUFFER_BIT);
    }
    objectManager.DebugDraw();
    gameStateManager.DebugDraw();
}

void Space::RunPostEffects()
{
    if (effectViews[0] == nullptr || effectViews[1] == nullptr || sceneTextureSource == nullptr)
        return;
    // Each pass replaces its target's picture, alpha included, and covers it
    // whole: no blending and no depth test.
    Renderer::SetBlending(false);
    if (Renderer::glLoaded)
        glDisable(GL_DEPTH_TEST);
    const glm::mat4 world = FullTarget();

    // White and opaque through the default shader the tint pass would copy the
    // scene as it is: what follows (an effect, or the composite) reads the
    // scene itself.
    TextureSource* previous = sceneTextureSource;
    if (tint != glm::vec4(1.0f) || !Renderer::IsStockShader(Renderer::defaultShader))
    {
        Renderer::SetView(effectViews[1]);
        Renderer::Clear(GL_COLOR_BUFFER_BIT);
        // A sprite sheet drawn last must not crop the whole picture.
        Renderer::ResetFrameUniforms();
        Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, world, sceneTextureSource, nullptr, tint,
                           Renderer::BIND_ALL);
        previous = effectTextureSources[1];
    }
    outputTextureSource = previous;

    int k = 0;
    for (const PostEffect& effect : postEffects)
    {
        if (!effect.enabled)
            continue;
        // An effect writes every pixel (no blending, no discard): a clear
        // before it could not show.
        Renderer::SetView(effectViews[k % 2]);
        Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, world, previous, effect.shader, glm::vec4(1.0f),
                           Renderer::BIND_ALL);
        previous = effectTextureSources[k % 2];
        outputTextureSource = previous;
        ++k;
    }

    Renderer::SetBlending(true);
    if (Renderer::glLoaded)
    {
        glEnable(GL_DEPTH_TEST);
        HV_CHECK_GL();
    }
}

void Space::ReleaseTargets()
{
    for (ViewportView* view : {sceneView, effectViews[0], effectViews[1]})
        if (view != nullptr)
            view->ReleaseStorage();
}

bool Space::CoversWhatIsBehind() const
{
    // The chain's output is the scene or an effect target, all without alpha.
    return sceneTextureSource != nullptr && sceneTexture->channels == 3 && effectViews[0] != nullptr &&
           effectViews[1] != nullptr && effectTextures[0]->channels == 3 && effectTextures[1]->channels == 3;
}

void Space::Shutdown()
{
    gameStateManager.Shutdown();
}

void Space::Unload()
{
    // Drawing must not go on into a view that is gone.
    for (const ViewportView* view : {sceneView, effectViews[0], effectViews[1]})
        if (view != nullptr && Renderer::currentView == view)
            Renderer::currentView = nullptr;
    for (int i = 0; i < 2; ++i)
    {
        delete effectTextureSources[i];
        effectTextureSources[i] = nullptr;
    }
    for (int i = 0; i < 2; ++i)
    {
        delete effectTextures[i];
        effectTextures[i] = nullptr;
    }
    for (ViewportView*& view : effectViews)
    {
        delete view;
        view = nullptr;
    }
    delete sceneTextureSource;
    sceneTextureSource = nullptr;
    delete sceneTexture;
    sceneTexture = nullptr;
    delete sceneView;
    sceneView = nullptr;
    outputTextureSource = nullptr;
}

GameObject* Space::FindObject(std::string name) const
{
    for (GameObject* object : objectManager.GetActiveObjects())
        if (!object->IsDestroyed() && object->GetName() == name)
            return object;
    return nullptr;
}

void Space::SetNextGameState(const std::string& file)
{
    gameStateManager.SetNextGameState(new GameState(), file);
}

glm::vec2 Space::WindowToWorld(glm::vec2 pixel) const
{
    if (sceneView == nullptr)
        return pixel;
    const glm::vec4 world = sceneView->ScreenToWorld(glm::vec4(pixel, 0.0f, 1.0f), 1);
    return glm::vec2(world);
}

bool Space::ByDepthAscending(const GameObject* a, const GameObject* b)
{
    return GameObjectManager::DepthOf(a) < GameObjectManager::DepthOf(b);
}

bool Space::IsHovered(const GameObject* object)
{
    const Reactive* reactive = object->GetComponent<Reactive>();
    return reactive != nullptr && reactive->hoverState != 0;
}

namespace
{
bool Blocks(const GameObject* object)
{
    const Reactive* reactive = object->GetComponent<Reactive>();
    return reactive != nullptr && reactive->blocksEvents;
}
} // namespace

std::vector<GameObject*> Space::ObjectsUnder(glm::vec2 world, bool cutAtBlocker) const
{
    std::vector<GameObject*> under = objectManager.GetObjectsAtPoint(world);
    std::stable_sort(under.begin(), under.end(), &Space::ByDepthAscending);
    if (cutAtBlocker)
    {
        auto blocker = std::find_if(under.begin(), under.end(), &Blocks);
        if (blocker != under.end())
            under.erase(blocker + 1, under.end());
    }
    return under;
}

void Space::RouteMouseButton(const MouseButtonEvent* event, const char* name)
{
    EventSystem::Send(this, new MouseButtonEvent(name, event->position, event->button));
    const glm::vec2 world = WindowToWorld(event->position);
    for (GameObject* object : ObjectsUnder(world, false))
    {
        EventSystem::Send(object, new MouseButtonEvent(name, world, event->button));
        // Asked after the send: a handler may have changed or removed the object's Reactive.
        if (Blocks(object))
            break;
    }
}

void Space::OnMouseButtonPressedFromManager(const MouseButtonEvent* event)
{
    RouteMouseButton(event, "MouseButtonPressed");
}

void Space::OnMouseButtonReleasedFromManager(const MouseButtonEvent* event)
{
    RouteMouseButton(event, "MouseButtonReleased");
}

void Space::UpdateHover()
{
    const glm::vec2 cursor(static_cast<float>(InputManager::cursorX), static_cast<float>(InputManager::cursorY));
    const glm::vec2 world = WindowToWorld(cursor);
    const std::vector<GameObject*> hovered = objectManager.FindObjects(&Space::IsHovered);
    const std::vector<GameObject*> under = ObjectsUnder(world, true);

    for (GameObject* object : hovered)
    {
        if (std::find(under.begin(), under.end(), object) != under.end())
            continue;
        if (Reactive* reactive = object->GetComponent<Reactive>())
            reactive->hoverState = 0;
        EventSystem::Send(object, new MouseCursorEvent("MouseExit", world));
    }
    for (GameObject* object : under)
    {
        Reactive* reactive = object->GetComponent<Reactive>();
        if (reactive == nullptr)
            continue;
        if (reactive->hoverState == 0)
        {
            reactive->hoverState = 1;
            EventSystem::Send(object, new MouseCursorEvent("MouseEnter", world));
        }
        else if (reactive->hoverState == 1)
        {
            EventSystem::Send(object, new MouseCursorEvent("MouseHover", world));
        }
    }
}

void Space::OnChangeGamestate(const ChangeGamestateEvent* event)
{
    // No space given: the fade acts on "MainSpace", whichever space heard the event.
    Transitioner::StartTransition(event->gameState, nullptr, Transitioner::ChangeGameState, kFadeSeconds);
}

void Space::OnDestroySpace(const NamedEvent* event)
{
    (void)event;
    Transitioner::StartTransition("", this, Transitioner::DestroySpace, kFadeSeconds);
}

void Space::OnWindowResized(const NamedEvent* event)
{
    (void)event;
    const Window* window = Engine::GetInstance()->window;
    if (window == nullptr)
        return;
    HV_LOG(Logger::INFO, "The window resized to < ", window->framebufferWidth, ", ", window->framebufferHeight, " >");
    ResizeViews(window->framebufferWidth, window->framebufferHeight);
}

void Space::ResizeViews(int width, int height)
{
    // Minimised: keep the last real size rather than build empty targets.
    if (width <= 0 || height <= 0)
        return;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (ViewportView* view : {sceneView, effectViews[0], effectViews[1]})
        if (view != nullptr)
            view->Resize(w, h);
}

} // namespace Halvern
