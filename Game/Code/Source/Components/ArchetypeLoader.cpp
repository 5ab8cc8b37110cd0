/*
 * Loads archetypes ahead of use from a list that other objects fill. Init opens the run and
 * collects names through OnLoadArchetypes, and Update then works the list down and closes the run.
 * The loading flag separates the two states, so Update does nothing before Init or after the
 * close.
 */
#include "ArchetypeLoader.h"

#include "Archetypes.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Space.h"
#include "SpaceManager.h"

#include <exception>

namespace Halvern
{

ArchetypeLoader::ArchetypeLoader() : Component("ArchetypeLoader")
{
    AddField("minLoadTime", &minLoadTime);
}

ArchetypeLoader::ArchetypeLoader(const ArchetypeLoader& other) : Component(other), minLoadTime(other.minLoadTime)
{
    AddField("minLoadTime", &minLoadTime);
}

ArchetypeLoader::~ArchetypeLoader() = default;

void ArchetypeLoader::Init()
{
    SpaceManager* spaces = SpaceManager::GetInstance();
    // Connected before StartLoading goes out, or the names sent in answer would be missed.
    EventSystem::Connect(spaces, this, "LoadArchetypes", &ArchetypeLoader::OnLoadArchetypes);
    loading = true;
    elapsed = 0.0f;
    // The listeners answer at once, while this send runs.
    EventSystem::Send<NamedEvent>(spaces, new NamedEvent("StartLoading"));
}

void ArchetypeLoader::OnLoadArchetypes(const LoadArchetypesEvent* event)
{
    // With A, B pending, an event with C, D gives C, D, A, B, so B is built first and C last.
    pending.insert(pending.begin(), event->archetypes.begin(), event->archetypes.end());
}

void ArchetypeLoader::Update(float dt)
{
    if (!loading)
        return;
    elapsed += dt;
    if (!pending.empty())
    {
        // The name is copied and popped before the build, so one that throws is not tried again.
        const std::string name = pending.back();
        pending.pop_back();
        if (!name.empty())
        {
            try
            {
                Archetypes::GetArchetype(name);
            }
            catch (const std::exception&)
            {
                // The archetype's own error is logged; spawning it later fails visibly.
            }
        }
        return;
    }
    if (elapsed > minLoadTime)
    {
        // Cleared first, so the closing steps run once even if Update is called again before the
        // space is gone.
        loading = false;
        SpaceManager* spaces = SpaceManager::GetInstance();
        EventSystem::Send<NamedEvent>(spaces, new NamedEvent("FinishedLoading"));
        if (auto* space = dynamic_cast<Space*>(ObjectSpace::Of(GetOwner())))
            spaces->QueueRemoval(space);
    }
}

Component* ArchetypeLoader::Clone() const
{
    return new ArchetypeLoader(*this);
}

} // namespace Halvern
