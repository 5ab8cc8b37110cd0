#pragma once

#include "BattleSession.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Halvern
{
class GameObject;
class UnitNode;
} // namespace Halvern

namespace Halvern::Testing
{

// One card play a player could make now: the card of the hand and the node the
// cursor accepts it on (none for a card played without a target).
struct CardPlay
{
    GameObject* card = nullptr;
    UnitNode* node = nullptr;
};

// How a whole battle ended.
struct BattleOutcome
{
    bool won = false;
    bool lost = false;
    // The player's turns begun.
    int turns = 0;
    int played = 0;
    bool drafted = false;
    // The game state the win leads to; empty without a win.
    std::string winScene;
};

// Plays a whole battle of an open session as a player does: at each of the player's
// turns a strategy plays cards through the game cursor, then the turn is ended; an
// offered draft takes its first card. The battle ends on a win (the spawner's fade to
// its win scene, the tutorial's switch, or the boss at 0 health) or a loss (the ship
// at 0 health).
class BattleDriver
{
public:
    using Strategy = std::function<void(BattleDriver&)>;

    explicit BattleDriver(BattleSession& session);
    ~BattleDriver();

    // Every play the mana pays for and the cursor accepts, card by card in hand order,
    // nodes enemy side first, row by row, column by column. Picks each card up and
    // puts it back, so the hand's order may change.
    std::vector<CardPlay> LegalPlays();
    // Picks the card up, holds it over the node and drops it, then steps once; true when
    // the card left the hand.
    bool Play(const CardPlay& play);
    // The first legal play, again and again, until none is left: the plain scripted player.
    static void PlayFirstLegal(BattleDriver& driver);

    bool Won() const;
    bool Lost() const;
    // Ends the loading and runs the first frame of the battle; Run does it when not done.
    void Start();
    // Starts the battle and plays it to its end, or until `maxTurns` player turns have
    // begun (neither won nor lost then).
    BattleOutcome Run(const Strategy& strategy, int maxTurns = 60);

    BattleSession& session;
    int played = 0;

private:
    struct WinWatch;
    std::unique_ptr<WinWatch> watch;
    bool started = false;
};

} // namespace Halvern::Testing
