#pragma once

#include "Component.h"

#include <string>
#include <vector>

namespace Halvern
{

class EffectQueryEvent;
class NamedEvent;

// One line of a card's effect list.
struct EffectData
{
    std::string effectName;
    std::string description;
    // Empty for a line without an icon.
    std::string iconPath;
};

// Gathers a card's effect list by asking every component of the card at once, keeps
// it, and tells the card's displays when it was rebuilt: once a second and after
// plays, attacks and upkeeps. One line per name; a line with an icon wins.
class EffectDataContainer : public Component
{
public:
    EffectDataContainer();
    // The list is always rebuilt, never copied.
    EffectDataContainer(const EffectDataContainer& other);
    ~EffectDataContainer() override;

    void Init() override;
    void Update(float dt) override;
    Component* Clone() const override;

    // Asks the card again; "EffectsDataUpdated" follows the answers.
    void Refresh();

    template <typename T>
    void OnRefreshEvent(const T* event)
    {
        (void)event;
        Refresh();
    }
    void OnReturnEffectData(const EffectQueryEvent* event);

    std::vector<EffectData> records;
    float refreshTimer = kRefreshSeconds;

    static constexpr float kRefreshSeconds = 1.0f;
};

} // namespace Halvern
