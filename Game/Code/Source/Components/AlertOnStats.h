#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

// Sends its event to its own object when a level starts before any action card
// has been played since the award statistics were last reset.
class AlertOnStats : public Component
{
public:
    AlertOnStats();
    AlertOnStats(const AlertOnStats& other);
    ~AlertOnStats() override;

    void Init() override;
    Component* Clone() const override;

    std::string noActionCardsAlert;
};

} // namespace Halvern
