/*
 * Moves cards between a battle's deck, hand, board and discard pile in step with the phase events.
 * Init reads the card list, the start phase turns it into a shuffled deck, and the loading event
 * passes the same names on. The piles hold archetype names, while a play works on a card object,
 * so a finished action card goes back as its name. A play passes PlayCard's checks before
 * PlayCheckedCard pays mana, acts by card type and announces the result as events.
 * PreviousCardListPath outlives the manager and lets the next one build on the chosen path.
 */
#include "CardManager.h"

#include "Battlefield.h"
#include "CardGfx.h"
#include "CardInfo.h"
#include "Deck.h"
#include "DiscardPile.h"
#include "EventSystem.h"
#include "GameCursor.h"
#include "GameObject.h"
#include "Logger.h"
#include "ManaManager.h"
#include "NonTargetedAction.h"
#include "PhaseManager.h"
#include "PlayerHand.h"
#include "Random.h"
#include "SpaceLookup.h"
#include "SpaceManager.h"
#include "Transform.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

#include <exception>
#include <fstream>

namespace Halvern
{

namespace
{
constexpr std::size_t kExtensionLength = 4; // ".txt"
constexpr float kPlacedZ = -0.1f;
} // namespace

CardManager::CardManager() : Component("CardManager")
{
    RegisterFields();
}

CardManager::CardManager(const CardManager& other)
    : Component(other), cardListPaths(other.cardListPaths), cardObjectPath(other.cardObjectPath),
      appendsFromLast(other.appendsFromLast)
{
    // AddField takes the address of a member, so a copy has to register its own three.
    RegisterFields();
}

CardManager::~CardManager() = default;

void CardManager::RegisterFields()
{
    AddField("cardListPaths", &cardListPaths);
    AddField("cardObjectPath", &cardObjectPath);
    AddField("appendsFromLast", &appendsFromLast);
}

Component* CardManager::Clone() const
{
    return new CardManager(*this);
}

void CardManager::Init()
{
    Space* space = SpaceOf(this);
    EventSystem::Connect(space, this, "EnterGameStartPhase", &CardManager::OnEnterGameStartPhase);
    EventSystem::Connect(space, this, "EnterActionPlayerActionsPhase", &CardManager::OnEnterActionPlayerActionsPhase);
    EventSystem::Connect(space, this, "EnterActionEndPhase", &CardManager::OnEnterActionEndPhase);
    EventSystem::Connect(space, this, "LockDeck", &CardManager::OnLockDeck);
    EventSystem::Connect(space, this, "UnlockDeck", &CardManager::OnUnlockDeck);
    EventSystem::Connect(SpaceManager::GetInstance(), this, "StartLoading", &CardManager::OnStartLoading);
    LoadCardList();
    // A link stays null when the space lacks the object, so the methods that use one test it
    // first.
    deck = FindInSpace<Deck>(this, "Deck");
    discardPile = FindInSpace<DiscardPile>(this, "DiscardPile");
    hand = FindInSpace<PlayerHand>(this, "PlayerHand");
    gameCursor = FindInSpace<GameCursor>(this, "GameCursor");
    phaseManager = FindInSpace<PhaseManager>(this, "PhaseManager");
}

// Cuts the last four characters without looking at them, so `previous` has to end in ".txt" and
// `entry` comes without an extension: "Lists/A.txt" and "B" give "Lists/AB.txt".
std::string CardManager::AppendedPath(const std::string& previous, const std::string& entry)
{
    if (previous.size() < kExtensionLength)
    {
        // The first battle of a run has no earlier path to build on.
        HV_LOG(Logger::WARNING, "Card list \"", entry, "\" appends to the previous card list \"", previous,
               "\", which is shorter than its extension.");
        return entry + ".txt";
    }
    return previous.substr(0, previous.size() - kExtensionLength) + entry + ".txt";
}

void CardManager::LoadCardList()
{
    if (cardListPaths.empty())
        return;
    std::size_t index = 0;
    if (cardListPaths.size() > 1)
    {
        Random random("Random Seed");
        // Both bounds are inclusive: three paths give an index from 0 to 2.
        index = random.Range(0, cardListPaths.size() - 1);
    }
    std::string path = cardListPaths[index];
    if (appendsFromLast)
        path = AppendedPath(PreviousCardListPath, path);
    // Stored before the file is opened, so a list that cannot be read still becomes the base of
    // the next appended path.
    PreviousCardListPath = path;

    // Binary mode delivers the bytes unchanged, which is why the loop strips the '\r' itself.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return;
    std::string line;
    // `number` rises for skipped lines too, so the log names the line as a text editor counts it.
    for (int number = 1; std::getline(file, line); ++number)
    {
        // Lists may have been saved with Windows line ends.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A nameless card would draw nothing and say nothing.
        if (line.find_first_not_of(" \t") == std::string::npos)
        {
            HV_LOG(Logger::ERROR, "The card list \"", path, "\" has no card name on line ", number,
                   "; the line is skipped.");
            continue;
        }
        cardList.push_back(line);
    }
}

void CardManager::OnEnterGameStartPhase(const NamedEvent*)
{
    if (deck == nullptr)
        return;
    // Each name goes on top, which leaves the list upside down: A, B, C becomes C, B, A. The
    // shuffle then sets the order that counts.
    for (const std::string& name : cardList)
        deck->InsertCard(name, 0);
    deck->Shuffle();
}

// Takes the deck's top name and gives it to the hand; an empty deck is first refilled from the
// discard pile. A full hand or a locked deck drops the draw, while the wrong phase saves it for
// later.
void CardManager::DrawCard()
{
    if (hand == nullptr || deck == nullptr || phaseManager == nullptr)
    {
        HV_LOG(Logger::ERROR, "CardManager cannot draw: the space lacks its deck, hand or phase manager.");
        return;
    }
    // Tested before the phase, so a draw dropped here is not saved as pending either.
    if (hand->GetCardCount() >= maxHandSize || deckLocked)
        return;
    const int phase = phaseManager->currentPhase;
    if (phase != PhaseManager::ActionBegin && phase != PhaseManager::ActionPlayerActions)
    {
        ++pendingDraws;
        return;
    }
    const std::string name = deck->TakeTopCard();
    if (!name.empty())
    {
        // The name has already left the deck and is not put back, so a card the hand rejects uses
        // up this draw.
        try
        {
            hand->AddCard(name);
        }
        catch (const std::exception& error)
        {
            HV_LOG(Logger::ERROR, "The deck's card \"", name, "\" is not an archetype: ", error.what());
        }
        return;
    }
    // An empty name means that the deck has run out. The retry below happens only if the refill
    // brought in cards, so with both piles empty the draw ends here instead of recursing forever.
    while (discardPile != nullptr && !discardPile->cards.empty())
        deck->InsertCard(discardPile->TakeTopCard(), 0);
    deck->Shuffle();
    if (!deck->cards.empty())
        DrawCard();
}

void CardManager::OnEnterActionPlayerActionsPhase(const NamedEvent*)
{
    // With 5 cards per turn and 2 pending draws this makes 7 attempts, of which a hand already
    // holding 6 of its 10 cards takes 4.
    const std::uint64_t draws = cardsPerTurn + static_cast<std::uint64_t>(pendingDraws);
    for (std::uint64_t made = 0; made < draws; ++made)
        DrawCard();
    // currentPhase must already be one of DrawCard's two phases when this handler runs, or the
    // draws would be counted as pending in the loop and wiped here.
    pendingDraws = 0;
}

void CardManager::OnEnterActionEndPhase(const NamedEvent*)
{
    // The held card goes back first, so that one taken from the hand is discarded with the rest.
    if (gameCursor != nullptr)
        gameCursor->ReturnHeldCard();
    if (hand == nullptr || discardPile == nullptr)
        return;
    // The loop relies on RemoveFirstCard shortening the hand; the last card removed ends up on top
    // of the pile.
    while (hand->GetCardCount() > 0)
        discardPile->InsertCard(hand->RemoveFirstCard(), 0);
}

void CardManager::OnLockDeck(const NamedEvent*)
{
    deckLocked = true;
}

void CardManager::OnUnlockDeck(const NamedEvent*)
{
    deckLocked = false;
}

void CardManager::OnStartLoading(const NamedEvent*)
{
    // Connected before Init reads the list, so the names are complete only once LoadCardList has
    // run.
    EventSystem::Send(SpaceManager::GetInstance(), new LoadArchetypesEvent(cardList));
}

// A play refused here spends no mana and sends no event. Units and targeting actions need a node
// because the next step dereferences it; the other types may come with null.
void CardManager::PlayCard(GameObject* card, UnitNode* target)
{
    if (card == nullptr)
    {
        HV_LOG(Logger::ERROR, "CardManager::PlayCard was given no card.");
        return;
    }
    const CardInfo* info = card->GetComponent<CardInfo>();
    if (info == nullptr)
    {
        HV_LOG(Logger::ERROR, "CardManager::PlayCard: \"", card->GetName(), "\" has no CardInfo.");
        return;
    }
    if (target == nullptr && (info->cardType == CardInfo::UNIT || info->cardType == CardInfo::TARGETING_ACTION))
    {
        HV_LOG(Logger::ERROR, "CardManager::PlayCard: \"", card->GetName(), "\" needs a node to be played on.");
        return;
    }
    PlayCheckedCard(card, target);
}

void CardManager::PlayCheckedCard(GameObject* card, UnitNode* target)
{
    CardInfo* info = card->GetComponent<CardInfo>();
    // A unit already on the board pays nothing, and as its type has no case in the switch it goes
    // straight to the announcements.
    if (info->cardType != CardInfo::PLACED_UNIT)
    {
        ManaManager* mana = FindInSpace<ManaManager>(this, "ManaManager");
        if (mana == nullptr)
        {
            HV_LOG(Logger::ERROR, "CardManager::PlayCard: the space has no ManaManager.");
            return;
        }
        // A cost equal to the mana left is allowed: 3 mana pays for a card of cost 3 and leaves 0.
        // A refusal returns before any event of a successful play.
        if (mana->mana < info->manaCost)
        {
            SendToSpace("InsufficientMana");
            if (gameCursor != nullptr)
                gameCursor->ReturnHeldCard();
            return;
        }
        mana->mana -= info->manaCost;
    }

    switch (info->cardType)
    {
    case CardInfo::UNIT: {
        // Attached to the node first, because the local position set below is relative to the new
        // parent.
        target->GetOwner()->AddChild(card);
        if (Transform* transform = card->GetComponent<Transform>())
        {
            transform->SetLocalTranslation({0.0f, 0.0f});
            transform->SetLocalZPos(kPlacedZ);
        }
        CardGfx::ShowMiniature(card, "Mini");
        // From here on, another PlayCard with this object neither costs mana nor places it again.
        info->cardType = CardInfo::PLACED_UNIT;
        ++unitCardCount;
        SendToSpace("UnitCardPlayed");
        SendToSpace("UnitCardPlayed" + std::to_string(unitCardCount));
        if (UnitBehavior* unit = card->GetComponent<UnitBehavior>())
        {
            // Their animations follow the unit onto the board.
            unit->keywords.AddGravity(0);
            unit->keywords.AddShock(0);
            unit->keywords.AddUnbreakable(0);
            unit->keywords.SetLightspeed(unit->keywords.lightspeed);
        }
        break;
    }
    case CardInfo::TARGETING_ACTION:
        ++ActionCardsPlayed;
        if (!info->affectsWholeRow)
        {
            EventSystem::Send(card, new CardPlayedEvent("CardPlayed", target));
            // The unit is looked up after the card's event was sent; a node without one simply
            // gets no animation.
            if (!info->actionCardVFX.empty())
                if (UnitBehavior* unit = Battlefield::UnitOnNode(target->GetOwner()))
                    EventSystem::Send(unit->GetOwner(), new PlayAnimationEvent(info->actionCardVFX));
        }
        else
            PlayOnRow(card, target, info->actionCardVFX);
        FinishActionCard(card, info->abyssal);
        // Unlike PlayOnRow's list, the row is read afresh here, so the event goes to the units it
        // holds now.
        SendActionCardPlayedInRow(target);
        break;
    case CardInfo::NON_TARGETING_ACTION:
        ++ActionCardsPlayed;
        // The component takes the place of the event with a null target; a card never gets both.
        if (NonTargetedAction* action = card->GetComponent<NonTargetedAction>())
            action->Execute();
        else
            EventSystem::Send(card, new CardPlayedEvent("CardPlayed", nullptr));
        FinishActionCard(card, info->abyssal);
        break;
    default: break;
    }

    // Placed units reach this too. The counters already include the current card, so 2 units and 3
    // action cards send "CardPlayed5".
    EventSystem::Send(card, new NamedEvent("CardPlayed"));
    SendToSpace("CardPlayed");
    SendToSpace("CardPlayed" + std::to_string(actionCardCount + unitCardCount));
    SendToSpace(card->GetName() + "Played");
}

void CardManager::PlayOnRow(GameObject* card, UnitNode* target, const std::string& animation)
{
    const Battlefield* battlefield = FindInSpace<Battlefield>(this, "Battlefield");
    if (battlefield == nullptr)
    {
        HV_LOG(Logger::ERROR, "CardManager::PlayCard: the space has no Battlefield for a whole-row card.");
        return;
    }
    // Taken once: the card's effects may change the row while it is played.
    const std::vector<UnitBehavior*> units = battlefield->GetRowUnits(target->row, target->playerAligned);
    // Three units give three events, each with that unit's own node as target. An empty row gives
    // none, yet the caller still finishes the card.
    for (UnitBehavior* unit : units)
    {
        GameObject* unitObject = unit->GetOwner();
        EventSystem::Send(card, new CardPlayedEvent("CardPlayed", unitObject->GetComponentInParent<UnitNode>()));
        if (!animation.empty())
            EventSystem::Send(unitObject, new PlayAnimationEvent(animation));
    }
}

// Index 0 is the top of the discard pile. The counter rises before the events go out, so the first
// action card sends "ActionCardPlayed1".
void CardManager::FinishActionCard(GameObject* card, bool abyssal)
{
    // A card object made from no archetype has no name to put on the pile.
    if (!abyssal && discardPile != nullptr && !card->GetArchetypeName().empty())
        discardPile->InsertCard(card->GetArchetypeName(), 0);
    card->Destroy();
    ++actionCardCount;
    SendToSpace("ActionCardPlayed");
    SendToSpace("ActionCardPlayed" + std::to_string(actionCardCount));
}

void CardManager::SendActionCardPlayedInRow(UnitNode* node)
{
    const Battlefield* battlefield = FindInSpace<Battlefield>(this, "Battlefield");
    if (node == nullptr || battlefield == nullptr)
        return;
    for (UnitBehavior* unit : battlefield->GetRowUnits(node->row, node->playerAligned))
        EventSystem::Send(unit->GetOwner(), new NamedEvent("ActionCardPlayedInRow"));
}

void CardManager::SendToSpace(const std::string& name)
{
    EventSystem::Send(SpaceOf(this), new NamedEvent(name));
}

} // namespace Halvern
