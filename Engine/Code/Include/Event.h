#pragma once

#include <cstddef>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace Halvern
{

// Payload pointers refer to objects the sender knows to be alive; events never own them.
class GameObject;
class UnitBehavior;
class UnitNode;

// Base of every event: a heap record naming what happened. The event system
// deletes events through this class and tests their concrete type.
class Event
{
public:
    explicit Event(const std::string& name) : name(name) {}
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;
    virtual ~Event();

    std::string name;
};

// An event that is nothing but its name.
class NamedEvent : public Event
{
public:
    using Event::Event;
};

// "MouseButtonPressed"/"MouseButtonReleased" and their relays.
class MouseButtonEvent : public Event
{
public:
    MouseButtonEvent(const std::string& name, glm::vec2 position, int button)
        : Event(name), position(position), button(button)
    {
    }

    glm::vec2 position;
    int button; // GLFW mouse button, 0 = left
};

// "KeyTriggered" on press, "KeyReleased" on release.
class KeyboardButtonEvent : public Event
{
public:
    KeyboardButtonEvent(const std::string& name, int key) : Event(name), key(key) {}

    int key; // GLFW key code
};

// "MouseScrollChanged".
class MouseScrollEvent : public Event
{
public:
    MouseScrollEvent(const std::string& name, double offset) : Event(name), offset(offset) {}

    double offset; // vertical; positive = wheel up
};

// "MouseEnter", "MouseHover", "MouseExit".
class MouseCursorEvent : public Event
{
public:
    MouseCursorEvent(const std::string& name, glm::vec2 position) : Event(name), position(position) {}

    glm::vec2 position; // world units
};

class ChangeVolumeEvent : public Event
{
public:
    ChangeVolumeEvent(const std::string& bus, float volume) : Event("ChangeVolumeEvent"), bus(bus), volume(volume) {}

    std::string bus; // e.g. "bus:/Master Bus/Music"
    float volume;
};

// "ChangeGamestate".
class ChangeGamestateEvent : public Event
{
public:
    ChangeGamestateEvent(const std::string& name, const std::string& gameState) : Event(name), gameState(gameState) {}

    std::string gameState;
};

// "Colliding", one to each object of an overlapping pair.
class CollisionEvent : public Event
{
public:
    CollisionEvent(const std::string& name, GameObject* other) : Event(name), other(other) {}

    GameObject* other;
};

// "PlayParticlePattern"; the pattern "All" means every pattern of the emitter.
class PlayParticleEvent : public Event
{
public:
    PlayParticleEvent(const std::string& name, const std::string& pattern) : Event(name), pattern(pattern) {}

    std::string pattern;
};

// "StopParticlePattern"; the pattern "All" means every pattern of the emitter.
class StopParticleEvent : public Event
{
public:
    StopParticleEvent(const std::string& name, const std::string& pattern) : Event(name), pattern(pattern) {}

    std::string pattern;
};

class PlayAnimationEvent : public Event
{
public:
    explicit PlayAnimationEvent(const std::string& animation) : Event("PlayAnimation"), animation(animation) {}

    std::string animation;
};

class StopAnimationEvent : public Event
{
public:
    explicit StopAnimationEvent(const std::string& animation) : Event("StopAnimation"), animation(animation) {}

    std::string animation;
};

// "AttackedByUnit". Often delivered late, so it also keeps the attacker's identifier:
// a receiver checks that the attacker still exists before touching it.
class UnitAttackEvent : public Event
{
public:
    // The attacker's class is complete where it attacks, so its identifier is read there.
    template <typename Attacker>
    UnitAttackEvent(const std::string& name, Attacker* attacker)
        : Event(name), attacker(attacker), attackerId(attacker ? attacker->GetId() : std::string())
    {
    }
    UnitAttackEvent(const std::string& name, std::nullptr_t) : Event(name), attacker(nullptr) {}

    UnitBehavior* attacker;
    std::string attackerId; // empty without an attacker
};

// "CardPlayed".
class CardPlayedEvent : public Event
{
public:
    CardPlayedEvent(const std::string& name, UnitNode* target) : Event(name), target(target) {}

    UnitNode* target; // null for an untargeted play
};

// "PickedUpCard".
class CardTargetingEvent : public Event
{
public:
    CardTargetingEvent(const std::string& name, int cardType) : Event(name), cardType(cardType) {}

    int cardType; // a CardInfo::CardType
};

// "CardSelected".
class CardSelectionEvent : public Event
{
public:
    CardSelectionEvent(const std::string& name, GameObject* card) : Event(name), card(card) {}

    GameObject* card;
};

// "ManaChanged".
class ManaChangedEvent : public Event
{
public:
    ManaChangedEvent(const std::string& name, int delta) : Event(name), delta(delta) {}

    int delta;
};

// "ReturnEffectData": one line of a card's effect list.
class EffectQueryEvent : public Event
{
public:
    EffectQueryEvent(const std::string& name, const std::string& effectName, const std::string& description,
                     const std::string& iconPath)
        : Event(name), effectName(effectName), description(description), iconPath(iconPath)
    {
    }

    std::string effectName;
    std::string description;
    std::string iconPath; // empty for no icon
};

class LoadArchetypesEvent : public Event
{
public:
    explicit LoadArchetypesEvent(const std::vector<std::string>& archetypes)
        : Event("LoadArchetypes"), archetypes(archetypes)
    {
    }

    std::vector<std::string> archetypes;
};

// "CameraShake".
class CameraShake : public Event
{
public:
    CameraShake(const std::string& name, float strength) : Event(name), strength(strength) {}

    float strength;
};

}
