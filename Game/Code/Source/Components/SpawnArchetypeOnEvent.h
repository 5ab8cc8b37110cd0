#pragma once

#include "Component.h"

#include <glm/vec2.hpp>
#include <string>

namespace Halvern
{

class NamedEvent;

// On its event, a new top-level object copied from the archetype stands at a fixed
// world place; every delivery spawns one more.
class SpawnArchetypeOnEvent : public Component
{
public:
    SpawnArchetypeOnEvent();
    SpawnArchetypeOnEvent(const SpawnArchetypeOnEvent& other);
    ~SpawnArchetypeOnEvent() override;

    // Hears its event on the space and on its object.
    void Init() override;
    Component* Clone() const override;

    // An empty or unknown name is logged and spawns nothing.
    void OnListenEvent(const NamedEvent* event);
    void OnStartLoading(const NamedEvent* event);

    std::string archetypeToSpawn;
    glm::vec2 spawnPos{0.0f, 0.0f};
    float spawnZPos = 0.0f;
    std::string listenEvent;

private:
    void RegisterFields();
};

} // namespace Halvern
