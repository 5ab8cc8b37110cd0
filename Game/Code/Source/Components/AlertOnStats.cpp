/*
 * Compares the running count of played action cards with 0 once, in Init, and on a match sends the
 * configured event to the owner; cards played later do not change the outcome.
 */
#include "AlertOnStats.h"

#include "CardManager.h"
#include "EventSystem.h"
#include "GameObject.h"

namespace Halvern
{

AlertOnStats::AlertOnStats() : Component("AlertOnStats")
{
    AddField("noActionCardsAlert", &noActionCardsAlert);
}

AlertOnStats::AlertOnStats(const AlertOnStats& other) : Component(other), noActionCardsAlert(other.noActionCardsAlert)
{
    AddField("noActionCardsAlert", &noActionCardsAlert);
}

AlertOnStats::~AlertOnStats() = default;

Component* AlertOnStats::Clone() const
{
    return new AlertOnStats(*this);
}

void AlertOnStats::Init()
{
    if (ActionCardsPlayed == 0)
        EventSystem::Send(GetOwner(), new NamedEvent(noActionCardsAlert));
}

} // namespace Halvern
