#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class Battlefield;
class CardManager;
class NamedEvent;

// Level data's way to play a card for the player: on its event, the named card
// object is played onto one node, as if the player had dropped it there.
class PlayCardOnEvent : public Component
{
public:
    PlayCardOnEvent();
    PlayCardOnEvent(const PlayCardOnEvent& other);
    ~PlayCardOnEvent() override;

    // Requires the space's Battlefield and CardManager; hears its event on the space
    // and on its object.
    void Init() override;
    Component* Clone() const override;

    // A card or node that does not exist is logged and nothing is played.
    void OnPlayEvent(const NamedEvent* event);

    std::string cardToPlay;
    // Column (0 = front), then row.
    int nodeToPlayOn[2] = {0, 0};
    bool playerSide = true;
    std::string playEvent;
    Battlefield* battlefield = nullptr;
    CardManager* cardManager = nullptr;

private:
    void RegisterFields();
};

} // namespace Halvern
