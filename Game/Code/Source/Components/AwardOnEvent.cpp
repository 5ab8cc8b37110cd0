/*
 * Calls SteamManager for one achievement, either straight from Init or from OnEvent. Init picks
 * the source once: no event name awards at once, otherwise the component subscribes to its owner
 * or to the space its hierarchy lies in. Later changes to eventName or to the parent do not move
 * the subscription.
 */
#include "AwardOnEvent.h"

#include "EventSystem.h"
#include "GameObject.h"
#include "Logger.h"
#include "ObjectSpace.h"

namespace Halvern
{

namespace
{
// The space of the object, or of the root of its hierarchy: a child takes its root's space.
ObjectSpace* SpaceOfTree(const GameObject* object)
{
    // The climb stops at the first object that has a space, starting with the object itself. A
    // root without one gives null, as does a null object.
    const GameObject* root = object;
    while (root != nullptr && ObjectSpace::Of(root) == nullptr && root->GetParentObject() != nullptr)
        root = root->GetParentObject();
    return root ? ObjectSpace::Of(root) : nullptr;
}
} // namespace

AwardOnEvent::AwardOnEvent() : Component("AwardOnEvent")
{
    RegisterFields();
}

AwardOnEvent::AwardOnEvent(const AwardOnEvent& other)
    : Component(other), listenToSpaceInstead(other.listenToSpaceInstead), achievement(other.achievement),
      eventName(other.eventName)
{
    RegisterFields();
}

AwardOnEvent::~AwardOnEvent() = default;

void AwardOnEvent::RegisterFields()
{
    AddField("listenToSpaceInstead", &listenToSpaceInstead);
    AddField("achievement", &achievement);
    AddField("eventName", &eventName);
}

Component* AwardOnEvent::Clone() const
{
    return new AwardOnEvent(*this);
}

void AwardOnEvent::Init()
{
    if (eventName.empty())
    {
        // With no event name nothing is subscribed and listenToSpaceInstead plays no part.
        SteamManager::GetInstance()->AwardAchievement(achievement);
        return;
    }
    GameObject* owner = GetOwner();
    if (!listenToSpaceInstead)
    {
        EventSystem::Connect(owner, this, eventName, &AwardOnEvent::OnEvent);
        return;
    }
    ObjectSpace* space = SpaceOfTree(owner);
    // Without a space there is nothing to subscribe to, so this component then awards nothing.
    if (space == nullptr)
    {
        HV_LOG(Logger::ERROR, "AwardOnEvent on \"", owner ? owner->GetName() : std::string(),
               "\" listens to its space for \"", eventName, "\", but the object is in no space.");
        return;
    }
    EventSystem::Connect(space, this, eventName, &AwardOnEvent::OnEvent);
}

void AwardOnEvent::OnEvent(const NamedEvent*)
{
    SteamManager::GetInstance()->AwardAchievement(achievement);
}

} // namespace Halvern
