#include "SpaceManager.h"

#include "Archetypes.h"
#include "Engine.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "InputManager.h"
#include "Mesh.h"
#include "Renderer.h"
#include "ResourceManager.h"
#include "Space.h"
#include "Sprite.h"
#include "Texture.h"
#include "TextureSource.h"
#include "ViewportView.h"
#include "Window.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <set>

namespace Halvern
{

SpaceManager* SpaceManager::GetInstance()
{
    static SpaceManager instance;
    return &instance;
}

SpaceManager::SpaceManager() : HalvernObject("SpaceManager") {}

SpaceManager::~SpaceManager()
{
    // Spaces left at exit (a run that ended by an exception) go with the program.
    for (SpaceRequest* request : creationQueue)
        delete request;
    creationQueue.clear();
}

void SpaceManager::Init()
{
    for (const char* name : {"WindowFocused", "WindowUnfocused", "WindowIconified", "WindowResized"})
        EventSystem::Connect(this, this, name, &SpaceManager::RelayWindowEvent);
    InputManager* input = InputManager::GetInstance();
    EventSystem::Connect(input, this, "MouseButtonPressed", &SpaceManager::RelayMouseButtonPressed);
    EventSystem::Connect(input, this, "MouseButtonReleased", &SpaceManager::RelayMouseButtonReleased);
}

void SpaceManager::Update(float dt)
{
    // Taken out first: a space created here may already ask for another one.
    std::vector<SpaceRequest*> requests;
    requests.swap(creationQueue);
    for (SpaceRequest*& request : requests)
    {
        CreateSpace(*request);
        delete request;
        request = nullptr;
    }

    std::vector<Space*> removals;
    removals.swap(removalQueue);
    for (Space* space : removals)
        DeleteSpace(space, true);

    // Walked as a copy: handlers may queue spaces, never change the list itself.
    const std::vector<Space*> walked = spaces;
    bool routing = true;
    for (Space* space : walked)
    {
        if (routing)
        {
            const bool blocks = space->blocksInput;
            space->UpdateHover();
            routing = !blocks;
        }
        space->Update(dt);
    }
}

void SpaceManager::FixedUpdate(float dt)
{
    const std::vector<Space*> walked = spaces;
    for (Space* space : walked)
        space->FixedUpdate(dt);
}

void SpaceManager::Draw()
{
    if (spaces.empty())
        return;
    const std::vector<Space*> walked = spaces;
    const bool debug = Engine::GetInstance()->debug;
    // A paused space behind one that covers the window waits on it (a loading
    // or pause screen) and nothing shows its picture: it draws nothing and
    // gives its targets back, before the spaces in front take theirs, and
    // draws whole again once it shows. A running one draws all the same,
    // unless the cover goes at the next update: it draws then, in front.
    std::vector<Space*> drawn;
    bool covered = false;
    bool coverGoes = false;
    for (Space* space : walked)
    {
        const bool waits = space->timeSpace.paused || coverGoes;
        if (covered && !debug && waits && space->graphicsSpace.renders)
            space->ReleaseTargets();
        else
            drawn.push_back(space);
        if (!covered && space->CoversWhatIsBehind())
        {
            covered = true;
            coverGoes = std::find(removalQueue.begin(), removalQueue.end(), space) != removalQueue.end();
        }
    }
    for (Space* space : drawn)
    {
        // Only the front-most space paints over what lies behind it opaquely.
        if (space->sceneView != nullptr)
            space->sceneView->clearColor.a = space == walked.front() ? 1.0f : 0.0f;
        space->Draw();
    }
    // In debug mode the outlines go into the scenes first; DebugDraw composites.
    if (!Engine::GetInstance()->debug)
        Composite();
}

void SpaceManager::DebugDraw()
{
    if (spaces.empty())
        return;
    const std::vector<Space*> walked = spaces;
    for (auto it = walked.rbegin(); it != walked.rend(); ++it)
        (*it)->DebugDraw();
    if (Engine::GetInstance()->debug)
        Composite();
}

void SpaceManager::Composite()
{
    Engine* engine = Engine::GetInstance();
    Window* window = engine->window;
    if (window == nullptr)
        return;
    Renderer::SetView(&window->screenView);
    Renderer::Clear(GL_COLOR_BUFFER_BIT);
    // The last space's sprite sheet must not crop the pictures.
    Renderer::ResetFrameUniforms();
    const glm::mat4 world = glm::scale(
        glm::translate(glm::mat4(1.0f), glm::vec3(0.0f)),
        glm::vec3(static_cast<float>(window->framebufferWidth), static_cast<float>(window->framebufferHeight), 0.0f));
    // Each picture is blended over the ones behind it whatever their depth:
    // without the depth test the window needs no depth buffer, nor its clears.
    if (Renderer::glLoaded)
        glDisable(GL_DEPTH_TEST);
    const auto pictureOf = [engine](const Space* space) {
        return engine->debug ? space->sceneTextureSource : space->outputTextureSource;
    };
    // A picture without alpha covers the whole window: the ones behind it
    // cannot show, and it is drawn over the clear as it is, without blending.
    auto first = spaces.rbegin();
    for (auto it = spaces.begin(); it != spaces.end(); ++it)
    {
        const TextureSource* picture = pictureOf(*it);
        if (picture != nullptr && picture->diffuse != nullptr && picture->diffuse->channels == 3)
        {
            first = std::make_reverse_iterator(it + 1);
            break;
        }
    }
    for (auto it = first; it != spaces.rend(); ++it)
    {
        TextureSource* picture = pictureOf(*it);
        if (picture == nullptr)
            continue;
        const bool opaque = picture->diffuse != nullptr && picture->diffuse->channels == 3;
        if (opaque)
            Renderer::SetBlending(false);
        Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, world, picture, nullptr, glm::vec4(1.0f),
                           Renderer::BIND_ALL);
        if (opaque)
            Renderer::SetBlending(true);
    }
    if (Renderer::glLoaded)
        glEnable(GL_DEPTH_TEST);
}

void SpaceManager::Shutdown()
{
    while (!spaces.empty())
        DeleteSpace(spaces.front());
    for (SpaceRequest* request : creationQueue)
        delete request;
    creationQueue.clear();
    removalQueue.clear();
}

namespace
{
// The picture sources the object's sprites and its descendants' show.
void CollectPictures(const GameObject* object, std::set<TextureSource*>& pictures)
{
    for (const Sprite* sprite : object->GetComponents<Sprite>())
        if (sprite->textureSource != nullptr)
            pictures.insert(sprite->textureSource);
    for (const GameObject* child : object->GetChildren())
        CollectPictures(child, pictures);
}

// The texture-source paths the object's sprites and its descendants name.
void CollectPicturePaths(const GameObject* object, std::set<std::string>& paths)
{
    for (const Sprite* sprite : object->GetComponents<Sprite>())
        if (!sprite->textureDir.empty())
            paths.insert(sprite->textureDir);
    for (const GameObject* child : object->GetChildren())
        CollectPicturePaths(child, paths);
}
} // namespace

void SpaceManager::DeleteSpace(Space* space, bool releasePictures)
{
    // An entry may name a space that is gone already; it must not be touched.
    auto found = std::find(spaces.begin(), spaces.end(), space);
    if (found == spaces.end())
        return;
    std::set<std::string> shown;
    if (releasePictures)
        for (const GameObject* object : space->objectManager.GetActiveObjects())
            CollectPicturePaths(object, shown);
    space->Shutdown();
    space->Unload();
    delete space;
    spaces.erase(found);
    ReleasePicturesNoneShows(shown);
}

void SpaceManager::ReleasePicturesNoneShows(const std::set<std::string>& paths)
{
    if (!Renderer::glLoaded || paths.empty())
        return;
    // What the other spaces and the prototypes still show stays; the rest
    // gives its GL texture back and comes back when drawn again. Looked up by
    // path: only what the resource manager holds is let go.
    std::set<TextureSource*> kept;
    for (const Space* other : spaces)
        for (const GameObject* object : other->objectManager.GetActiveObjects())
            CollectPictures(object, kept);
    for (const auto& [name, prototype] : Archetypes::GetInstance()->prototypesByName)
        if (prototype != nullptr)
            CollectPictures(prototype, kept);
    for (const std::string& path : paths)
    {
        auto* source = dynamic_cast<TextureSource*>(ResourceManager::GetInstance()->Cached(path));
        if (source == nullptr || kept.count(source) || source == Renderer::defaultTextureSource)
            continue;
        for (Texture* texture : {source->diffuse, source->specular, source->normal})
            if (texture != nullptr)
                texture->Evict();
    }
}

void SpaceManager::AddSpace(const std::string& name, const std::string& gameStateFile, Space* reference)
{
    creationQueue.push_back(new SpaceRequest{name, gameStateFile, reference, SpacePlacement::Front});
}

void SpaceManager::RemoveSpace(const std::string& name)
{
    QueueRemoval(FindSpace(name));
}

void SpaceManager::QueueRemoval(Space* space)
{
    if (space == nullptr || !HasSpace(space))
        return;
    if (std::find(removalQueue.begin(), removalQueue.end(), space) == removalQueue.end())
        removalQueue.push_back(space);
}

Space* SpaceManager::FindSpace(const std::string& name) const
{
    for (Space* space : spaces)
        if (space->GetName() == name)
            return space;
    return nullptr;
}

bool SpaceManager::HasSpace(const Space* space) const
{
    return std::find(spaces.begin(), spaces.end(), space) != spaces.end();
}

Space* SpaceManager::CreateSpace(const SpaceRequest& request)
{
    Space* space = new Space(request.name, TimeSpace(), GraphicsSpace());
    if (request.name != "MainSpace")
        space->blocksInput = true;
    space->parent = this;

    auto at = spaces.end();
    switch (request.placement)
    {
    case SpacePlacement::Front: at = spaces.begin(); break;
    case SpacePlacement::Back: break;
    case SpacePlacement::BeforeReference:
    case SpacePlacement::AfterReference:
        at = std::find(spaces.begin(), spaces.end(), request.reference);
        if (at != spaces.end() && request.placement == SpacePlacement::AfterReference)
            ++at;
        break;
    }
    spaces.insert(at, space);

    space->Load();
    space->Init();
    if (spaces.size() > 1 && space->sceneView != nullptr)
        space->sceneView->clearColor = glm::vec4(0.0f);
    // The new space itself, even when another of its name stands in front of it.
    space->SetNextGameState(request.gameStateFile);
    return space;
}

void SpaceManager::RelayMouseButton(const MouseButtonEvent* event, const char* name)
{
    const std::vector<Space*> walked = spaces;
    for (Space* space : walked)
    {
        EventSystem::Send(space, new MouseButtonEvent(name, event->position, event->button));
        if (space->blocksInput)
            break;
    }
}

void SpaceManager::RelayMouseButtonPressed(const MouseButtonEvent* event)
{
    RelayMouseButton(event, "MouseButtonPressedFromManager");
}

void SpaceManager::RelayMouseButtonReleased(const MouseButtonEvent* event)
{
    RelayMouseButton(event, "MouseButtonReleasedFromManager");
}

void SpaceManager::RelayWindowEvent(const NamedEvent* event)
{
    const std::vector<Space*> walked = spaces;
    for (Space* space : walked)
        EventSystem::Send(space, new NamedEvent(event->name));
}

} // namespace Halvern
