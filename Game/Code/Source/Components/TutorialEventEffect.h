#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class NamedEvent;

// One step of a tutorial: its start event, heard on the space, becomes
// "StartTutorialEffect" on its own object; "FinishedTutorialEffect" on its object
// becomes the finish event on the space, a moment later. What the object does in
// between is the level's choice.
class TutorialEventEffect : public Component
{
public:
    TutorialEventEffect();
    TutorialEventEffect(const TutorialEventEffect& other);
    ~TutorialEventEffect() override;

    void Init() override;
    Component* Clone() const override;

    void OnStartEvent(const NamedEvent* event);
    void OnFinishedTutorialEffect(const NamedEvent* event);

    std::string startEventListen;
    std::string finishEventDispatch;
    float finishWaitTime = 0.5f;

private:
    void RegisterFields();
};

} // namespace Halvern
