#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class MouseButtonEvent;
class MouseCursorEvent;

// Makes its object a button that goes to another game state on a left click:
// either "MainSpace" fades over to it, or it opens as a new space on top that
// fades in.
class GamestateChanger : public Component
{
public:
    GamestateChanger();
    GamestateChanger(const GamestateChanger& other);
    ~GamestateChanger() override;

    void Init() override;
    // A left release away from the object cancels a pending press.
    void Update(float dt) override;
    Component* Clone() const override;

    void OnMouseButtonPressed(const MouseButtonEvent* event);
    void OnMouseButtonReleased(const MouseButtonEvent* event);
    void OnMouseEnter(const MouseCursorEvent* event);
    void OnMouseExit(const MouseCursorEvent* event);

    // The switch or the new space; the press stays set.
    void Activate();

    // Open as a new space and its fade.
    static constexpr const char* kSpaceSuffix = "Space";
    static constexpr float kFadeSeconds = 0.5f;

    std::string gamestateName;
    bool createsNewSpace = false;
    bool pressed = false;
    bool hovered = false;

private:
    void RegisterFields();
};

} // namespace Halvern
