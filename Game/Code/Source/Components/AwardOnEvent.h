#pragma once

#include "Component.h"
#include "SteamManager.h"

#include <string>

namespace Halvern
{

class NamedEvent;

// Awards one achievement when its object starts (no event name) or every time its
// event reaches its object, or its space with "listenToSpaceInstead".
class AwardOnEvent : public Component
{
public:
    AwardOnEvent();
    AwardOnEvent(const AwardOnEvent& other);
    ~AwardOnEvent() override;

    void Init() override;
    Component* Clone() const override;

    void OnEvent(const NamedEvent* event);

    bool listenToSpaceInstead = false;
    SteamManager::Achievement achievement = SteamManager::AWARD_PUPPY;
    std::string eventName;

private:
    void RegisterFields();
};

} // namespace Halvern
