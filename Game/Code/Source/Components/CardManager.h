#pragma once

#include "Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Halvern
{

class Deck;
class DiscardPile;
class GameCursor;
class GameObject;
class NamedEvent;
class PhaseManager;
class PlayerHand;
class UnitNode;

// The card-list path the last card manager of this run chose; "" at start.
inline std::string PreviousCardListPath;
// Award statistic: action cards played since the award statistics were last reset.
inline int ActionCardsPlayed = 0;

// Runs the flow of cards in a battle: reads the card list, fills the deck at the
// start, draws at the start of the player's turn, plays cards and discards the hand
// at the end of the player's actions.
class CardManager : public Component
{
public:
    CardManager();
    // The three settings (the unused "cardObjectPath" too, as every copy carries its
    // data); the list, links, flags and counters start afresh.
    CardManager(const CardManager& other);
    ~CardManager() override;

    // Connects the handlers, reads the card list, then finds the space's piles, hand,
    // cursor and phases.
    void Init() override;
    Component* Clone() const override;

    // Chooses one of the card-list paths and appends the file's lines to `cardList`.
    void LoadCardList();
    // One draw into the hand; outside the player's turn it waits as a pending draw.
    void DrawCard();
    // Pays for the card, places or resolves it, discards or removes an action card
    // and announces the play.
    void PlayCard(GameObject* card, UnitNode* target);
    // "ActionCardPlayedInRow" to every unit of the node's row on its side.
    void SendActionCardPlayedInRow(UnitNode* node);

    void OnEnterGameStartPhase(const NamedEvent* event);
    void OnEnterActionPlayerActionsPhase(const NamedEvent* event);
    void OnEnterActionEndPhase(const NamedEvent* event);
    void OnLockDeck(const NamedEvent* event);
    void OnUnlockDeck(const NamedEvent* event);
    void OnStartLoading(const NamedEvent* event);

    // The path of a card list read after `previous`: its ".txt" replaced by `entry`.txt.
    static std::string AppendedPath(const std::string& previous, const std::string& entry);

    std::vector<std::string> cardListPaths;
    std::string cardObjectPath;
    bool appendsFromLast = false;

    std::uint64_t cardsPerTurn = 5;
    std::uint64_t maxHandSize = 10;
    std::vector<std::string> cardList;
    Deck* deck = nullptr;
    DiscardPile* discardPile = nullptr;
    PlayerHand* hand = nullptr;
    GameCursor* gameCursor = nullptr;
    PhaseManager* phaseManager = nullptr;
    bool deckLocked = false;
    int unitCardCount = 0;
    int actionCardCount = 0;
    int pendingDraws = 0;

private:
    void RegisterFields();
    // Every step of a play but the checks of its arguments.
    void PlayCheckedCard(GameObject* card, UnitNode* target);
    // Each unit of the target's row gets the card's play, then its animation.
    void PlayOnRow(GameObject* card, UnitNode* target, const std::string& animation);
    // Into the discard pile unless abyssal, destroyed, counted and announced.
    void FinishActionCard(GameObject* card, bool abyssal);
    void SendToSpace(const std::string& name);
};

} // namespace Halvern
