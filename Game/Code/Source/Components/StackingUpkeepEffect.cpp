/*
 * Holds a stack count that is spent at the resolution upkeep, shown through animations and
 * reported as one record of the owner's effect list. Init caches the unit and subscribes; the
 * upkeep handler then calls the derived ActOnUnit, which comes back to AddStacks to pay the cost.
 * The start of a simulation stores the count and its end restores it, so changes made during a
 * preview do not last.
 */
#include "StackingUpkeepEffect.h"

#include "Battlefield.h"
#include "EventSystem.h"
#include "SpaceLookup.h"
#include "UnitBehavior.h"

#include <algorithm>

namespace Halvern
{

StackingUpkeepEffect::StackingUpkeepEffect(const std::string& name, const Texts& texts)
    : UnitVFXEffect(name), texts(texts)
{
    RegisterFields();
}

StackingUpkeepEffect::StackingUpkeepEffect(const StackingUpkeepEffect& other)
    : UnitVFXEffect(other), stacks(other.stacks), texts(other.texts)
{
    // The field entry points at this object's own stacks, so a copy registers again.
    RegisterFields();
}

StackingUpkeepEffect::~StackingUpkeepEffect() = default;

void StackingUpkeepEffect::RegisterFields()
{
    AddField(texts.stacksKey, &stacks);
    UnitVFXEffect::RegisterFields();
}

void StackingUpkeepEffect::Init()
{
    // The count is a registered field, so its starting value can come from outside; a negative one
    // starts as 0.
    if (stacks < 0)
        stacks = 0;
    GameObject* owner = GetOwner();
    unit = owner->RequireComponent<UnitBehavior>();
    Space* space = SpaceOf(this);
    // Made inside a preview: its end takes the count back to the 0 saved here.
    saved = SimulationRunning;
    EventSystem::Connect(this, this, "EnterResolutionUpkeepPhase", &StackingUpkeepEffect::OnEnterResolutionUpkeepPhase);
    EventSystem::Connect(space, this, "StartSimulation", &StackingUpkeepEffect::OnStartSimulation);
    EventSystem::Connect(space, this, "EndSimulation", &StackingUpkeepEffect::OnEndSimulation);
    EventSystem::Connect(owner, this, "QueryEffectsData", &StackingUpkeepEffect::OnQueryEffectsData);
}

void StackingUpkeepEffect::AddStacks(int delta)
{
    // At 2 stacks a delta of -5 gives 0, not -3.
    stacks = std::max(stacks + delta, 0);
    // The count has already changed here: a preview works with the same numbers but sends no
    // animation events.
    if (SimulationRunning)
        return;
    GameObject* owner = GetOwner();
    if (owner == nullptr)
        return;
    if (stacks > 0)
        for (const char* animation : texts.played)
            EventSystem::Send(owner, new PlayAnimationEvent(animation));
    else
        EventSystem::Send(owner, new StopAnimationEvent(texts.stopped));
}

void StackingUpkeepEffect::OnEnterResolutionUpkeepPhase(const NamedEvent* event)
{
    (void)event;
    if (unit != nullptr && stacks > 0)
        ActOnUnit();
}

void StackingUpkeepEffect::OnStartSimulation(const NamedEvent* event)
{
    (void)event;
    savedStacks = stacks;
    saved = true;
}

void StackingUpkeepEffect::OnEndSimulation(const NamedEvent* event)
{
    (void)event;
    // One that missed the start (it failed on the way) has nothing of this preview to restore.
    if (!saved)
        return;
    stacks = savedStacks;
    saved = false;
}

void StackingUpkeepEffect::OnQueryEffectsData(const NamedEvent* event)
{
    (void)event;
    if (stacks == 0)
        return;
    const std::string n = std::to_string(stacks);
    EventSystem::Send(GetOwner(),
                      new EffectQueryEvent("ReturnEffectData", texts.title + (" " + n),
                                           texts.descriptionBefore + n + texts.descriptionAfter, texts.iconPath));
}

} // namespace Halvern
