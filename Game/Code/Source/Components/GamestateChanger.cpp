#include "GamestateChanger.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "InputManager.h"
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
    GameObject* owner = GetOwner();
    EventSystem::Connect(owner, this, "MouseButtonPressed", &GamestateChanger::OnMouseButtonPressed);
    EventSystem::Connect(owner, this, "MouseButtonReleased", &GamestateChanger::OnMouseButtonReleased);
    EventSystem::Connect(owner, this, "MouseEnter", &GamestateChanger::OnMouseEnter);
    EventSystem::Connect(owner, this, "MouseExit", &GamestateChanger::OnMouseExit);
}

void GamestateChanger::Update(float)
{
    if (!hovered && InputManager::keyStates[0].released)
        pressed = false;
}

Component* GamestateChanger::Clone() const
{
    return new GamestateChanger(*this);
}

void GamestateChanger::OnMouseButtonPressed(const MouseButtonEvent* event)
{
    if (event->button == 0)
        pressed = true;
}

void GamestateChanger::OnMouseButtonReleased(const MouseButtonEvent* event)
{
    if (pressed && event->button == 0)
        Activate();
}

void GamestateChanger::OnMouseEnter(const MouseCursorEvent*)
{
    hovered = true;
}

void GamestateChanger::OnMouseExit(const MouseCursorEvent*)
{
    hovered = false;
}

void GamestateChanger::Activate()
{
    if (createsNewSpace)
    {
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
