#pragma once

#include "Component.h"

#include <string>
#include <vector>

namespace Halvern
{

class NamedEvent;

// Starts a named animation on each of the named objects of its space when
// "startHighlight" reaches its object or its space, and stops it on
// "stopHighlight": how a tutorial step lights up what it talks about.
class HighlightObjectsOnEvent : public Component
{
public:
    HighlightObjectsOnEvent();
    HighlightObjectsOnEvent(const HighlightObjectsOnEvent& other);
    ~HighlightObjectsOnEvent() override;

    void Init() override;
    Component* Clone() const override;

    // "PlayAnimation" to the first live object of each name; names without one are skipped.
    void OnStartHighlight(const NamedEvent* event);
    // The same with "StopAnimation".
    void OnStopHighlight(const NamedEvent* event);

    std::string startHighlight;
    std::string stopHighlight;
    std::vector<std::string> affectedObjects;
    std::string highlightAnimation;

private:
    void RegisterFields();
    // One event of the kind, naming the highlight animation, to each named object there is.
    template <typename AnimationEvent>
    void SendToAffected();
};

} // namespace Halvern
