/*
 * Relays events between the space and the owning object. Init makes both connections with the
 * names held at that moment: the start event goes straight on to the object, while the finish
 * event goes back to the space after finishWaitTime seconds.
 */
#include "TutorialEventEffect.h"

#include "EventSystem.h"
#include "SpaceLookup.h"

namespace Halvern
{

TutorialEventEffect::TutorialEventEffect() : Component("TutorialEventEffect")
{
    RegisterFields();
}

TutorialEventEffect::TutorialEventEffect(const TutorialEventEffect& other)
    : Component(other), startEventListen(other.startEventListen), finishEventDispatch(other.finishEventDispatch),
      finishWaitTime(other.finishWaitTime)
{
    RegisterFields();
}

TutorialEventEffect::~TutorialEventEffect() = default;

void TutorialEventEffect::RegisterFields()
{
    AddField("startEventListen", &startEventListen);
    AddField("finishEventDispatch", &finishEventDispatch);
    AddField("finishWaitTime", &finishWaitTime);
}

Component* TutorialEventEffect::Clone() const
{
    return new TutorialEventEffect(*this);
}

void TutorialEventEffect::Init()
{
    // The name is read here once, so startEventListen must be set before Init.
    EventSystem::Connect(SpaceOf(this), this, startEventListen, &TutorialEventEffect::OnStartEvent);
    EventSystem::Connect(GetOwner(), this, "FinishedTutorialEffect", &TutorialEventEffect::OnFinishedTutorialEffect);
}

void TutorialEventEffect::OnStartEvent(const NamedEvent*)
{
    EventSystem::Send(GetOwner(), new NamedEvent("StartTutorialEffect"));
}

void TutorialEventEffect::OnFinishedTutorialEffect(const NamedEvent*)
{
    // Sent to the space rather than the object, so another step listening there for this name can
    // start.
    EventSystem::SendDelayed(SpaceOf(this), new NamedEvent(finishEventDispatch), finishWaitTime);
}

} // namespace Halvern
