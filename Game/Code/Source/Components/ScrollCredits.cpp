/*
 * Ends the credits by polling the height of a tail object and by listening for input. Init looks
 * the tail up by name and then connects to the InputManager; after that, Update and both input
 * handlers lead to the same Leave. Init has to run before Update can end the roll, because the
 * tail pointer is null until then.
 */
#include "ScrollCredits.h"

#include "EventSystem.h"
#include "InputManager.h"
#include "Logger.h"
#include "Physics.h"
#include "SpaceLookup.h"
#include "Transform.h"
#include "Transitioner.h"

#include <stdexcept>

namespace Halvern
{

ScrollCredits::ScrollCredits() : Component("ScrollCredits")
{
    RegisterFields();
}

ScrollCredits::ScrollCredits(const ScrollCredits& other)
    : Component(other), endHeight(other.endHeight), transitionFadeTime(other.transitionFadeTime),
      transitionTo(other.transitionTo), tailName(other.tailName)
{
    RegisterFields();
}

ScrollCredits::~ScrollCredits() = default;

void ScrollCredits::RegisterFields()
{
    AddField("endHeight", &endHeight);
    AddField("transitionFadeTime", &transitionFadeTime);
    AddField("transitionTo", &transitionTo);
    AddField("tailName", &tailName);
}

void ScrollCredits::Init()
{
    GetOwner()->RequireComponent<Physics>();
    Space* space = SpaceOf(this);
    // A missing space is treated like a missing tail, so both end in the same logged exception,
    // before any input handler is connected.
    GameObject* tailObject = space != nullptr ? space->FindObject(tailName) : nullptr;
    if (tailObject == nullptr)
    {
        HV_LOG(Logger::ERROR, kNoTail);
        throw std::runtime_error(kNoTail);
    }
    tail = tailObject->RequireComponent<Transform>();
    InputManager* input = InputManager::GetInstance();
    EventSystem::Connect(input, this, "KeyTriggered", &ScrollCredits::OnKeyTriggered);
    EventSystem::Connect(input, this, "MouseButtonPressed", &ScrollCredits::OnMouseButtonPressed);
}

void ScrollCredits::Update(float)
{
    // The comparison is strict: with an endHeight of 20, a tail at 20 stays and one at 20.1
    // leaves. Leave is then called again on further updates while the tail remains above.
    if (tail != nullptr && tail->translation.y > endHeight)
        Leave();
}

Component* ScrollCredits::Clone() const
{
    return new ScrollCredits(*this);
}

void ScrollCredits::Leave()
{
    Transitioner::StartTransition(transitionTo, nullptr, Transitioner::ChangeGameState, transitionFadeTime);
}

void ScrollCredits::OnKeyTriggered(const KeyboardButtonEvent*)
{
    Leave();
}

void ScrollCredits::OnMouseButtonPressed(const MouseButtonEvent*)
{
    Leave();
}

} // namespace Halvern
