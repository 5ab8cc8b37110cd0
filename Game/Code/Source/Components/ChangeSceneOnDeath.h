#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class NamedEvent;

// Ends the battle when its unit dies: the win or lose effect plays on the
// space's "WinLoseDisplayObject", the phases hold, and after the delay the main
// space fades over to the scene. Deaths inside the combat preview are ignored.
class ChangeSceneOnDeath : public Component
{
public:
    ChangeSceneOnDeath();
    ChangeSceneOnDeath(const ChangeSceneOnDeath& other);
    ~ChangeSceneOnDeath() override;

    // Needs a UnitBehavior on its own object (throws without one).
    void Init() override;
    Component* Clone() const override;

    void OnCardDeath(const NamedEvent* event);
    void OnTransitionTriggered(const NamedEvent* event);
    void OnStartSimulation(const NamedEvent* event);
    void OnEndSimulation(const NamedEvent* event);

    static constexpr const char* kDisplayObject = "WinLoseDisplayObject";
    static constexpr float kFadeSeconds = 0.5f;

    std::string sceneName;
    std::string winOrLoseVfx;
    float vfxDelay = 0.0f;
    // Not copied.
    bool simulating = false;

private:
    void RegisterFields();
};

} // namespace Halvern
