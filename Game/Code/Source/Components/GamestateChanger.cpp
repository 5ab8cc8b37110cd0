/*
 * Switches game state when its object is clicked. Init gives the button press a callback to
 * Activate, and Update keeps the press tracking the mouse. Activate then either asks the object's
 * space to change state or opens the state in a space of its own.
 */
#include "GamestateChanger.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "Space.h"
#include "SpaceManager.h"
#include "Transitioner.h"

namespace Halvern
{

GamestateChanger::GamestateChanger() : Component("GamestateChanger")
{
    RegisterFields();
}

GamestateChanger::GamestateChanger(const GamestateChanger& other)
    : Component(other), gamestateName(other.gamestateName), createsNewSpace(other.createsNewSpace)
{
    RegisterFields();
}

GamestateChanger::~GamestateChanger() = default;

void GamestateChanger::RegisterFields()
{
    AddField("Gamestate Name", &gamestateName);
    AddField("Creates New Space", &createsNewSpace);
}

void GamestateChanger::Init()
{
    // The callback captures this object, so a clone needs its own Init to be connected to its own
    // Activate.
    press.Connect(GetOwner(), [this] { Activate(); });
}

void GamestateChanger::Update(float dt)
{
    press.Update(dt);
}

Component* GamestateChanger::Clone() const
{
    return new GamestateChanger(*this);
}

void GamestateChanger::Activate()
{
    if (createsNewSpace)
    {
        // A gamestateName of "Options" opens a space called "OptionsSpace". It is added before the
        // transition, which refers to it by that name.
        const std::string spaceName = gamestateName + kSpaceSuffix;
        SpaceManager::GetInstance()->AddSpace(spaceName, gamestateName, nullptr);
        Transitioner::AddTransition(nullptr, gamestateName, spaceName, kFadeSeconds, Transitioner::FadeIn);
        return;
    }
    // The space answers with the fade of "MainSpace".
    EventSystem::Send<ChangeGamestateEvent>(ObjectSpace::Of(GetOwner()),
                                            new ChangeGamestateEvent("ChangeGamestate", gamestateName));
}

} // namespace Halvern
