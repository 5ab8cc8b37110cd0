/*
 * Spawns a configured archetype into the owner's space at a fixed position and depth. Init
 * connects the spawn event on both the space and the object, and also listens for the
 * SpaceManager's "StartLoading", which it answers by naming the archetype to be loaded.
 */
#include "SpawnArchetypeOnEvent.h"

#include "EventSystem.h"
#include "SpaceLookup.h"
#include "SpaceManager.h"
#include "SpawnHelpers.h"

namespace Halvern
{

SpawnArchetypeOnEvent::SpawnArchetypeOnEvent() : Component("SpawnArchetypeOnEvent")
{
    RegisterFields();
}

SpawnArchetypeOnEvent::SpawnArchetypeOnEvent(const SpawnArchetypeOnEvent& other)
    : Component(other), archetypeToSpawn(other.archetypeToSpawn), spawnPos(other.spawnPos), spawnZPos(other.spawnZPos),
      listenEvent(other.listenEvent)
{
    RegisterFields();
}

SpawnArchetypeOnEvent::~SpawnArchetypeOnEvent() = default;

void SpawnArchetypeOnEvent::RegisterFields()
{
    AddField("archetypeToSpawn", &archetypeToSpawn);
    // Registers two floats starting at x, so the one field covers both x and y.
    AddField("spawnPos", &spawnPos.x, 2);
    AddField("spawnZPos", &spawnZPos);
    AddField("listenEvent", &listenEvent);
}

Component* SpawnArchetypeOnEvent::Clone() const
{
    return new SpawnArchetypeOnEvent(*this);
}

void SpawnArchetypeOnEvent::Init()
{
    EventSystem::Connect(SpaceOf(this), this, listenEvent, &SpawnArchetypeOnEvent::OnListenEvent);
    EventSystem::Connect(GetOwner(), this, listenEvent, &SpawnArchetypeOnEvent::OnListenEvent);
    EventSystem::Connect(SpaceManager::GetInstance(), this, "StartLoading", &SpawnArchetypeOnEvent::OnStartLoading);
}

void SpawnArchetypeOnEvent::OnListenEvent(const NamedEvent*)
{
    Space* space = SpaceOf(this);
    // Checked before the copy is made, since a new object would have no space to be added to.
    if (space == nullptr)
        return;
    GameObject* object = CopyArchetype(archetypeToSpawn, "SpawnArchetypeOnEvent on \"" + GetOwner()->GetName() + "\"");
    if (object == nullptr)
        return;
    // The place is set before AddObject, so the object enters the space already positioned. An
    // archetype without a Transform is still added, just not moved.
    if (Transform* transform = object->GetComponent<Transform>())
    {
        transform->SetTranslation(spawnPos);
        transform->SetZPos(spawnZPos);
    }
    space->AddObject(object);
}

void SpawnArchetypeOnEvent::OnStartLoading(const NamedEvent*)
{
    EventSystem::Send(SpaceManager::GetInstance(), new LoadArchetypesEvent({archetypeToSpawn}));
}

} // namespace Halvern
