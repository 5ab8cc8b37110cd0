/*
 * Plays a battle without a person: it steps the session frame by frame, lets a strategy act once
 * in each player phase, and reports the outcome. A strategy asks for the legal plays and carries
 * them out through the game's own cursor, so the game's rules decide what is allowed. A win is
 * read from the watched scene switch, a pending fade or the boss's health, a loss from the ship.
 * Start must come before the first turn, and Run calls it when needed.
 */
#include "BattleDriver.h"

#include "Battlefield.h"
#include "CardInfo.h"
#include "EventSystem.h"
#include "GameCursor.h"
#include "GameObject.h"
#include "ManaManager.h"
#include "PlayerHand.h"
#include "Space.h"
#include "Transitioner.h"
#include "TutorialDraftManager.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

namespace Halvern::Testing
{

// Hears the tutorial's win as it is decided: "CombatEnded" after the tutorial's own
// handler has named the next game state. The switch is taken back, so the battle's
// space stays as it is for the caller to read.
struct BattleDriver::WinWatch : HalvernObject
{
    // Connecting to the space ties the watch to that one space, so it can only be made once the
    // battle has one.
    explicit WinWatch(Space* space) : HalvernObject("BattleWinWatch"), space(space)
    {
        EventSystem::Connect(space, this, "CombatEnded", &WinWatch::OnCombatEnded);
    }
    void OnCombatEnded(const NamedEvent*)
    {
        // Nothing pending means this combat decided nothing, and a scene noted earlier stays.
        if (space->gameStateManager.pendingFile.empty())
            return;
        scene = space->gameStateManager.pendingFile;
        space->gameStateManager.pendingFile.clear();
    }
    Space* space;
    std::string scene;
};

namespace
{
// A null space or a name not found gives null, so callers need only check the result.
template <typename T>
T* Find(Space* space, const std::string& name)
{
    GameObject* object = space ? space->FindObject(name) : nullptr;
    return object ? object->GetComponent<T>() : nullptr;
}

// The scene of a fade of the main space's game state under way, other than a loss.
std::string PendingWinFade()
{
    for (const Transitioner::Transition& fade : Transitioner::GetInstance()->GetTransitions())
        if (fade.type == Transitioner::ChangeGameState && fade.nextState != "LoseScreen")
            return fade.nextState;
    return "";
}
} // namespace

BattleDriver::BattleDriver(BattleSession& session) : session(session) {}
// Defined here because destroying the watch needs the complete WinWatch type.
BattleDriver::~BattleDriver() = default;

// Finds plays by trial: each affordable card is picked up, the nodes are asked whether they accept
// it, and the card goes back. Plays come in hand order, and for one card the enemy side's nodes
// come first, then by row and column.
std::vector<CardPlay> BattleDriver::LegalPlays()
{
    std::vector<CardPlay> plays;
    Space* space = session.space;
    auto* cursor = Find<GameCursor>(space, "GameCursor");
    auto* field = Find<Battlefield>(space, "Battlefield");
    auto* hand = Find<PlayerHand>(space, "PlayerHand");
    auto* mana = Find<ManaManager>(space, "ManaManager");
    if (cursor == nullptr || field == nullptr || hand == nullptr || mana == nullptr || hand->handObject == nullptr)
        return plays;
    // A copy, since picking cards up and returning them may change the hand's children during the
    // loop.
    const std::vector<GameObject*> cards = hand->handObject->GetChildren();
    for (GameObject* card : cards)
    {
        const CardInfo* info = card->GetComponent<CardInfo>();
        // A cost equal to the mana left is still playable: cost 3 with 3 mana passes.
        if (info == nullptr || info->manaCost > mana->mana)
            continue;
        cursor->PickUpCard(card);
        if (cursor->GetHeldCard() != card)
            continue;
        if (info->cardType == CardInfo::NON_TARGETING_ACTION)
            plays.push_back({card, nullptr});
        else
            for (bool playerSide : {false, true})
                for (int row = 0; row < field->rows; ++row)
                    for (int column = 0; column < field->columns; ++column)
                    {
                        auto* node = field->GetNodeObject(row, column, playerSide)->GetComponent<UnitNode>();
                        // Asked while the cursor holds this card, so it must stay between the
                        // pick-up and the return.
                        node->ComputeValidTarget();
                        if (node->validTarget)
                            plays.push_back({card, node});
                    }
        cursor->ReturnHeldCard();
    }
    return plays;
}

// Returns whether the card left the hand, which is how a refused drop is told from a play.
bool BattleDriver::Play(const CardPlay& play)
{
    auto* cursor = Find<GameCursor>(session.space, "GameCursor");
    auto* hand = Find<PlayerHand>(session.space, "PlayerHand");
    if (cursor == nullptr || hand == nullptr || play.card == nullptr)
        return false;
    cursor->PickUpCard(play.card);
    if (cursor->GetHeldCard() != play.card)
        return false;
    // The flag may be left over from another card tried in LegalPlays, so it is worked out again
    // for this one.
    if (play.node != nullptr)
        play.node->ComputeValidTarget();
    // Stands in for the mouse being over the node; null for a card without a target. It is cleared
    // after the drop so that no later one finds an old node.
    cursor->hoveredNode = play.node;
    cursor->DropHeldCard();
    cursor->hoveredNode = nullptr;
    // A played action card may still be back in the hand, flagged for removal.
    bool left = play.card->IsDestroyed();
    if (!left)
    {
        left = true;
        for (GameObject* card : hand->handObject->GetChildren())
            left = left && card != play.card;
    }
    if (left)
        ++played;
    // Comes after the last look at the card, because a destroyed object may be deleted during the
    // step.
    session.Step();
    return left;
}

// The list is built anew after each play, since mana, hand and board may have changed. A failed
// play ends the turn, as the same first choice could otherwise be tried again up to the limit of
// 30.
void BattleDriver::PlayFirstLegal(BattleDriver& driver)
{
    for (int plays = 0; plays < 30; ++plays)
    {
        const std::vector<CardPlay> legal = driver.LegalPlays();
        if (legal.empty() || !driver.Play(legal.front()))
            return;
    }
}

bool BattleDriver::Won() const
{
    if (watch != nullptr && !watch->scene.empty())
        return true;
    if (!PendingWinFade().empty())
        return true;
    // Covers a win that shows in the boss's health before any scene is named. A missing boss is no
    // win, whereas a missing ship counts as a loss.
    const UnitBehavior* boss = Find<UnitBehavior>(session.space, "EnemyBoss");
    return boss != nullptr && boss->currentHealth <= 0;
}

bool BattleDriver::Lost() const
{
    const UnitBehavior* ship = Find<UnitBehavior>(session.space, "PlayerShip");
    return ship == nullptr || ship->currentHealth <= 0;
}

void BattleDriver::Start()
{
    session.StartBattle();
    session.Step();
    // Made after the battle has started and stepped, so that it connects behind the tutorial's
    // handler and finds the scene already named.
    watch = std::make_unique<WinWatch>(session.space);
    started = true;
}

BattleOutcome BattleDriver::Run(const Strategy& strategy, int maxTurns)
{
    BattleOutcome outcome;
    if (!started)
        Start();
    const auto* draft = Find<TutorialDraftManager>(session.space, "Draft");
    bool acted = false;
    // 216000 steps at most, so a battle that never ends returns with neither won nor lost set.
    const int maxFrames = 60 * 60 * 60;
    for (int frame = 0; frame < maxFrames && !Won() && !Lost(); ++frame)
    {
        PhaseManager* phases = Find<PhaseManager>(session.space, "PhaseManager");
        if (phases == nullptr)
            break;
        if (draft != nullptr && !draft->choices.empty())
        {
            outcome.drafted = true;
            EventSystem::Send(draft->choices.front(), new MouseButtonEvent("MouseButtonReleased", {0.0f, 0.0f}, 0));
        }
        // The phase can last for further frames after the turn is ended; acted keeps the strategy
        // from running again until another phase has been seen.
        if (phases->currentPhase == PhaseManager::ActionPlayerActions && !phases->waiting && !acted)
        {
            // Checked before counting: with maxTurns 3 the run stops at the fourth player phase,
            // after the third turn has played out.
            if (outcome.turns >= maxTurns)
                break;
            ++outcome.turns;
            strategy(*this);
            acted = true;
            EventSystem::Send(session.space, new NamedEvent("EndPlayerTurn"));
        }
        else if (phases->currentPhase != PhaseManager::ActionPlayerActions)
            acted = false;
        session.Step();
    }
    outcome.won = Won();
    // If ship and boss fall together, the win takes precedence.
    outcome.lost = !outcome.won && Lost();
    // Counts over the driver's whole life, so a second Run includes the plays of the first.
    outcome.played = played;
    if (outcome.won)
    {
        outcome.winScene = watch->scene;
        if (outcome.winScene.empty())
            outcome.winScene = PendingWinFade();
    }
    return outcome;
}

} // namespace Halvern::Testing
