/*
 * Fills battlefield rows from a list of archetype names when an event arrives. Init finds the
 * Battlefield and connects the spawn and loading events; OnSpawnEvent gives each non-empty name a
 * row, and SpawnUnit searches that row for a free node and hands it to SpawnPlacedUnit. The
 * loading handler sends the same list to the SpaceManager.
 */
#include "SpawnUnitsOnEvent.h"

#include "Battlefield.h"
#include "CardGfx.h"
#include "CardInfo.h"
#include "EventSystem.h"
#include "SpaceLookup.h"
#include "SpaceManager.h"
#include "SpawnHelpers.h"

namespace Halvern
{

SpawnUnitsOnEvent::SpawnUnitsOnEvent() : Component("SpawnUnitsOnEvent")
{
    RegisterFields();
}

SpawnUnitsOnEvent::SpawnUnitsOnEvent(const SpawnUnitsOnEvent& other)
    : Component(other), unitsToSpawn(other.unitsToSpawn), spawnPlayerSide(other.spawnPlayerSide),
      spawnEvent(other.spawnEvent)
{
    RegisterFields();
}

SpawnUnitsOnEvent::~SpawnUnitsOnEvent() = default;

void SpawnUnitsOnEvent::RegisterFields()
{
    AddField("unitsToSpawn", &unitsToSpawn);
    AddField("spawnPlayerSide", &spawnPlayerSide);
    AddField("spawnEvent", &spawnEvent);
}

Component* SpawnUnitsOnEvent::Clone() const
{
    return new SpawnUnitsOnEvent(*this);
}

void SpawnUnitsOnEvent::Init()
{
    battlefield = RequireInSpace<Battlefield>(this, "Battlefield");
    EventSystem::Connect(SpaceOf(this), this, spawnEvent, &SpawnUnitsOnEvent::OnSpawnEvent);
    EventSystem::Connect(GetOwner(), this, spawnEvent, &SpawnUnitsOnEvent::OnSpawnEvent);
    EventSystem::Connect(SpaceManager::GetInstance(), this, "StartLoading", &SpawnUnitsOnEvent::OnStartLoading);
}

void SpawnUnitsOnEvent::OnSpawnEvent(const NamedEvent*)
{
    if (battlefield == nullptr)
        return;
    // The row count is the divisor below: zero would divide by zero, and a negative count would
    // turn into a huge unsigned number.
    if (battlefield->rows <= 0)
    {
        HV_LOG(Logger::ERROR, "SpawnUnitsOnEvent on \"", GetOwner()->GetName(), "\": the battlefield has no rows, ",
               "so \"", spawnEvent, "\" spawns nothing.");
        return;
    }
    // With three rows, five names go to rows 0, 1, 2, 0 and 1. An empty entry still uses up its
    // index, so it can be used to skip a row.
    for (std::size_t j = 0; j < unitsToSpawn.size(); ++j)
        if (!unitsToSpawn[j].empty())
            SpawnUnit(unitsToSpawn[j], static_cast<int>(j % static_cast<std::size_t>(battlefield->rows)),
                      spawnPlayerSide);
}

void SpawnUnitsOnEvent::SpawnUnit(const std::string& name, int row, bool playerSide)
{
    GameObject* node = nullptr;
    // The search runs from column 0 and ends at the first match, because node is then no longer
    // null.
    for (int column = 0; column < battlefield->columns && node == nullptr; ++column)
    {
        GameObject* candidate = battlefield->GetNodeObject(row, column, playerSide);
        // Desolated nodes count as free here.
        if (candidate != nullptr && candidate->GetChildren().empty())
            node = candidate;
    }
    if (node == nullptr)
        return;
    // A name that gives no object has already been logged by CopyArchetype, and the node stays
    // empty.
    if (SpawnPlacedUnit(node, name, "SpawnUnitsOnEvent") == nullptr)
        return;
}

void SpawnUnitsOnEvent::OnStartLoading(const NamedEvent*)
{
    // The list is sent as it stands, empty entries included.
    EventSystem::Send(SpaceManager::GetInstance(), new LoadArchetypesEvent(unitsToSpawn));
}

} // namespace Halvern
