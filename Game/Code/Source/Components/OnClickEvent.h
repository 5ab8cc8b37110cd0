#pragma once

#include "ButtonPress.h"
#include "Component.h"

#include <string>

namespace Halvern
{

class SerializableObject;
class Space;

// Makes its object a button that turns a left click into a named event for an
// object of its space, or for the space itself when no object has that name.
// The derived relays send to an engine system instead; they change only the
// click action.
class OnClickEvent : public Component
{
public:
    // What a click does: (the object's space, "ListenerName", "EventName", the component).
    using ClickAction = void (*)(Space* space, const std::string& listenerName, const std::string& eventName,
                                 OnClickEvent* component);

    OnClickEvent();
    OnClickEvent(const OnClickEvent& other);
    ~OnClickEvent() override;

    // Hears the buttons and the cursor on its own object, as the space routes them.
    void Init() override;
    // A left release away from the object cancels a pending press.
    void Update(float dt) override;
    Component* Clone() const override;

    // A named event, sent now, to the space's first live object called listenerName,
    // else to the space. Nothing without a space.
    static void SendToListener(Space* space, const std::string& listenerName, const std::string& eventName,
                               OnClickEvent* component);
    // "EventName" and "ListenerName", in that order; the hover relay registers them too.
    static void RegisterFields(SerializableObject* owner, std::string* eventName, std::string* listenerName);

    std::string eventName;
    std::string listenerName;
    // Not copied: a copy starts unpressed and unhovered.
    ButtonPress press;
    ClickAction clickAction = &OnClickEvent::SendToListener;

protected:
    // For the derived relays: their class name and their own action.
    OnClickEvent(const std::string& className, ClickAction action);
    OnClickEvent(const OnClickEvent& other, ClickAction action);

    // The space that holds the owner; null while it is in none.
    Space* OwnerSpace() const;
};

} // namespace Halvern
