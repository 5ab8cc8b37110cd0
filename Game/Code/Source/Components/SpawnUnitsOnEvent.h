#pragma once

#include "Component.h"

#include <string>
#include <vector>

namespace Halvern
{

class Battlefield;
class NamedEvent;

// Level data's way to put units on the battlefield: on its event, entry j of the list
// goes to row j modulo the row count, onto the front-most node of that row without a
// child, and is treated as played there. Empty entries are skipped.
class SpawnUnitsOnEvent : public Component
{
public:
    SpawnUnitsOnEvent();
    SpawnUnitsOnEvent(const SpawnUnitsOnEvent& other);
    ~SpawnUnitsOnEvent() override;

    // Requires the space's Battlefield; hears its event on the space and on its object.
    void Init() override;
    Component* Clone() const override;

    void OnSpawnEvent(const NamedEvent* event);
    // Asks the loading screen to build the units it will place.
    void OnStartLoading(const NamedEvent* event);
    // The unit on the row's first node without a child; nothing when the row is full.
    void SpawnUnit(const std::string& name, int row, bool playerSide);

    std::vector<std::string> unitsToSpawn;
    bool spawnPlayerSide = true;
    std::string spawnEvent;
    Battlefield* battlefield = nullptr;

private:
    void RegisterFields();
};

} // namespace Halvern
