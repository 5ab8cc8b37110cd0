/*
 * Rebuilds a card's effect list by question and answer. Refresh empties the list and sends
 * "QueryEffectsData" to the card; the answers come back through OnReturnEffectData during that
 * send, and "EffectsDataUpdated" then announces the result. Named events and a repeating timer
 * both lead to Refresh.
 */
#include "EffectDataContainer.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "SpaceLookup.h"

#include <algorithm>

namespace Halvern
{

EffectDataContainer::EffectDataContainer() : Component("EffectDataContainer") {}

EffectDataContainer::EffectDataContainer(const EffectDataContainer& other) : Component(other) {}

EffectDataContainer::~EffectDataContainer() = default;

Component* EffectDataContainer::Clone() const
{
    return new EffectDataContainer(*this);
}

void EffectDataContainer::Init()
{
    GameObject* card = GetOwner();
    Space* space = SpaceOf(this);
    EventSystem::Connect(card, this, "UpdateEffects", &EffectDataContainer::OnRefreshEvent<NamedEvent>);
    // These are heard on the space, so a play or an attack by another card refreshes this list
    // too.
    for (const char* name : {"AttackResolved", "ExitResolutionUpkeepPhase", "EnterResolutionUpkeepPhase", "CardPlayed"})
        EventSystem::Connect(space, this, name, &EffectDataContainer::OnRefreshEvent<NamedEvent>);
    EventSystem::Connect(card, this, "ReturnEffectData", &EffectDataContainer::OnReturnEffectData);
    // Follows the "ReturnEffectData" connection, without which the answers would not reach this
    // list.
    Refresh();
    refreshTimer = kRefreshSeconds;
}

void EffectDataContainer::Update(float dt)
{
    refreshTimer -= dt;
    if (refreshTimer > 0.0f)
        return;
    Refresh();
    // Only the timer path winds the timer again; a refresh caused by an event does not put off the
    // next timed one.
    refreshTimer = kRefreshSeconds;
}

void EffectDataContainer::Refresh()
{
    GameObject* card = GetOwner();
    records.clear();
    // Every answer is sent at once, so the list is whole when this send returns.
    EventSystem::Send(card, new NamedEvent("QueryEffectsData"));
    EventSystem::Send(card, new NamedEvent("EffectsDataUpdated"));
}

void EffectDataContainer::OnReturnEffectData(const EffectQueryEvent* event)
{
    const auto same = std::find_if(records.begin(), records.end(), [event](const EffectData& record) {
        return record.effectName == event->effectName;
    });
    if (same != records.end())
    {
        // The first line of a name stays unless it lacks an icon and the new one has one. Two
        // lines without icons therefore keep the earlier description.
        if (!same->iconPath.empty() || event->iconPath.empty())
            return;
        // A line with an icon replaces one without, and then stands last.
        records.erase(same);
    }
    records.push_back(EffectData{event->effectName, event->description, event->iconPath});
}

} // namespace Halvern
