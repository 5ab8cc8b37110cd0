#pragma once

#include "GameObject.h"
#include "UnitVFXEffect.h"

#include <string>

namespace Halvern
{

class NamedEvent;
class UnitBehavior;

// A status counter on a unit that acts on its own unit once per upkeep and then loses
// some stacks; silent at 0 until stacks come again. Shared by Growth, Starlight and
// Acid, which differ only in their texts, animations and the upkeep's action.
class StackingUpkeepEffect : public UnitVFXEffect
{
public:
    // What one kind of stack says and shows.
    struct Texts
    {
        const char* stacksKey;
        // The record's name before the count ("Growth").
        const char* title;
        // The description around the count.
        const char* descriptionBefore;
        const char* descriptionAfter;
        const char* iconPath;
        // Played in this order while stacks remain; `stopped` when they run out.
        const char* played[2];
        const char* stopped;
    };

    StackingUpkeepEffect(const std::string& name, const Texts& texts);
    // Stacks and time; not the saved count or the unit.
    StackingUpkeepEffect(const StackingUpkeepEffect& other);
    ~StackingUpkeepEffect() override;

    // The stacks key, then "vfxTime".
    void RegisterFields() override;
    void Init() override;

    // Changes the count, never below 0; shows it outside the preview.
    void AddStacks(int delta);

    void OnEnterResolutionUpkeepPhase(const NamedEvent* event);
    void OnStartSimulation(const NamedEvent* event);
    void OnEndSimulation(const NamedEvent* event);
    void OnQueryEffectsData(const NamedEvent* event);

    // The object's T, or a new one attached (and started, on a started object).
    template <typename T>
    static T* FindOrAdd(GameObject* object)
    {
        if (T* found = object->GetComponent<T>())
            return found;
        T* made = new T();
        object->AddComponent(made);
        return made;
    }

    int stacks = 0;
    int savedStacks = 0;
    UnitBehavior* unit = nullptr;

private:
    // Whether `savedStacks` belongs to the preview running now.
    bool saved = false;

protected:
    // The upkeep's action on the unit, then the stacks it costs.
    virtual void ActOnUnit() = 0;

private:
    const Texts& texts;
};

} // namespace Halvern
