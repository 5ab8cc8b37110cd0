#pragma once

#include "Event.h"
#include "EventSystem.h"
#include "GameObject.h"

#include <string>

namespace Halvern
{

// One line of a card's effect list, sent at once to the card object for its container.
inline void SendEffectRecord(GameObject* card, const std::string& effectName, const std::string& description,
                             const std::string& iconPath = "")
{
    EventSystem::Send(card, new EffectQueryEvent("ReturnEffectData", effectName, description, iconPath));
}

} // namespace Halvern
