/*
 * Shows the current phase by connecting one handler per phase to the space's enter events and
 * writing the matching name into the owner's SpriteText.
 */
#include "PhaseText.h"

#include "Battlefield.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Logger.h"
#include "PhaseManager.h"
#include "SpaceLookup.h"
#include "SpriteText.h"

#include <utility>

namespace Halvern
{

PhaseText::PhaseText() : Component("PhaseText") {}

PhaseText::PhaseText(const PhaseText& other) : Component(other) {}

PhaseText::~PhaseText() = default;

Component* PhaseText::Clone() const
{
    return new PhaseText(*this);
}

// Expands to one Connect per index, each with its own OnEnterPhase instance, so the phase is known
// from the handler and not from the event. Index 7 listens for "EnterCombatDamagePhase" and shows
// "Phase: CombatDamage".
template <std::size_t... Phases>
void PhaseText::ConnectPhases(std::index_sequence<Phases...>)
{
    Space* space = SpaceOf(this);
    (EventSystem::Connect(space, this, "Enter" + PhaseNames[Phases] + "Phase", &PhaseText::OnEnterPhase<Phases>), ...);
}

void PhaseText::Init()
{
    ConnectPhases(std::make_index_sequence<PhaseManager::kPhaseCount>());
    // The handlers are already connected here, which is why Show has to test for a missing
    // SpriteText.
    spriteText = GetOwner()->GetComponent<SpriteText>();
    if (spriteText == nullptr)
    {
        HV_LOG(Logger::ERROR, "PhaseText on \"", GetOwner()->GetName(), "\" needs a SpriteText on its object.");
        return;
    }
    spriteText->text = PhaseTextPrefix;
    spriteText->dirty = true;
}

void PhaseText::Show(std::size_t phase)
{
    // The combat preview sends phase events of its own; the turn stays where it is.
    if (spriteText == nullptr || phase >= PhaseNames.size() || SimulationRunning)
        return;
    spriteText->text = PhaseTextPrefix + PhaseNames[phase];
    spriteText->dirty = true;
}

} // namespace Halvern
