#pragma once

#include "Component.h"

#include <string>
#include <vector>

namespace Halvern
{

class CardManager;
class NamedEvent;

// Level data's way to hand cards to the player: on its event, the named cards go
// straight into the hand, past the deck, the limit, the phase and the lock.
class AddCardsOnEvent : public Component
{
public:
    AddCardsOnEvent();
    AddCardsOnEvent(const AddCardsOnEvent& other);
    ~AddCardsOnEvent() override;

    // Requires the space's CardManager; hears its event on the space and on its object.
    void Init() override;
    Component* Clone() const override;

    void OnAddEvent(const NamedEvent* event);
    // Asks the loading screen to build the cards it will add.
    void OnStartLoading(const NamedEvent* event);

    std::vector<std::string> cardsToAdd;
    std::string addEvent;
    CardManager* cardManager = nullptr;
};

} // namespace Halvern
