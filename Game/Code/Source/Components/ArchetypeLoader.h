#pragma once

#include "Component.h"

#include <string>
#include <vector>

namespace Halvern
{

class LoadArchetypesEvent;

// Runs the loading screen: announces "StartLoading", gathers the archetype names
// the listeners answer with, builds one of them per frame so the screen keeps
// drawing, and once none is left and "minLoadTime" has passed announces
// "FinishedLoading" and removes its own space.
class ArchetypeLoader : public Component
{
public:
    ArchetypeLoader();
    // The time only: a copy has nothing pending and is not loading.
    ArchetypeLoader(const ArchetypeLoader& other);
    ~ArchetypeLoader() override;

    void Init() override;
    void Update(float dt) override;
    Component* Clone() const override;

    // Each event's names go to the front in their order; loading takes from the back.
    void OnLoadArchetypes(const LoadArchetypesEvent* event);

    float minLoadTime = 2.0f;
    std::vector<std::string> pending;
    bool loading = false;
    float elapsed = 0.0f;
};

} // namespace Halvern
