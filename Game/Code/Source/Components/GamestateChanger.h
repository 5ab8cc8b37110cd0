#pragma once

#include "ButtonPress.h"
#include "Component.h"

#include <string>

namespace Halvern
{

// Makes its object a button that goes to another game state on a left click:
// either "MainSpace" fades over to it, or it opens as a new space on top that
// fades in.
class GamestateChanger : public Component
{
public:
    GamestateChanger();
    GamestateChanger(const GamestateChanger& other);
    ~GamestateChanger() override;

    // Hears the buttons and the cursor on its own object, as the space routes them.
    void Init() override;
    // A left release away from the object cancels a pending press.
    void Update(float dt) override;
    Component* Clone() const override;

    // The switch or the new space; the press stays set.
    void Activate();

    // Open as a new space and its fade.
    static constexpr const char* kSpaceSuffix = "Space";
    static constexpr float kFadeSeconds = 0.5f;

    std::string gamestateName;
    bool createsNewSpace = false;
    // Not copied: a copy starts unpressed and unhovered.
    ButtonPress press;

private:
    void RegisterFields();
};

} // namespace Halvern
