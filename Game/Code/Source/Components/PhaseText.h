#pragma once

#include "Component.h"

#include <cstddef>
#include <utility>

namespace Halvern
{

class NamedEvent;
class SpriteText;

// Names the turn phase that has just begun on its object's SpriteText: "Phase: "
// and the phase's name.
class PhaseText : public Component
{
public:
    PhaseText();
    // Nothing to copy: the SpriteText is found again by Init.
    PhaseText(const PhaseText& other);
    ~PhaseText() override;

    // Hears the ten phase entries on the space and writes the bare prefix; without a
    // SpriteText it logs an error naming the object and shows nothing.
    void Init() override;
    Component* Clone() const override;

    template <std::size_t Phase>
    void OnEnterPhase(const NamedEvent* event)
    {
        (void)event;
        Show(Phase);
    }
    void Show(std::size_t phase);

    SpriteText* spriteText = nullptr;

private:
    template <std::size_t... Phases>
    void ConnectPhases(std::index_sequence<Phases...>);
};

} // namespace Halvern
