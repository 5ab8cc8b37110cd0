/*
 * Plays the boss's cards in its action phase for as long as the boss is off the grid. The phase
 * event schedules two delayed events on the owner, and both handlers go through PlayFrom, which
 * draws a name from a pool, puts a copy of that archetype into the space and plays it with or
 * without a target. BossMovement supplies the current row and the inPlay flag that ends this
 * behaviour, and Battlefield supplies the units to aim at. StartWaiting and StopWaiting on the
 * space bracket both cards.
 */
#include "BossActionAI.h"

#include "Battlefield.h"
#include "BossMovement.h"
#include "CardInfo.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Logger.h"
#include "NonTargetedAction.h"
#include "Random.h"
#include "SpaceLookup.h"
#include "SpaceManager.h"
#include "SpawnHelpers.h"
#include "Transform.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

namespace Halvern
{

BossActionAI::BossActionAI() : Component("BossActionAI")
{
    RegisterFields();
}

BossActionAI::BossActionAI(const BossActionAI& other)
    : Component(other), laneActions(other.laneActions), bossActions(other.bossActions), actionTime(other.actionTime)
{
    RegisterFields();
}

BossActionAI::~BossActionAI() = default;

// AddField takes the addresses of this object's own members, so both constructors call this and a
// copy registers its own fields.
void BossActionAI::RegisterFields()
{
    AddField("laneActions", &laneActions);
    AddField("bossActions", &bossActions);
    AddField("actionTime", &actionTime);
}

Component* BossActionAI::Clone() const
{
    return new BossActionAI(*this);
}

void BossActionAI::Init()
{
    bossMovement = GetOwner()->RequireComponent<BossMovement>();
    battlefield = RequireInSpace<Battlefield>(this, "Battlefield");
    // The pools are working copies that shrink with every draw; the lists stay whole for the
    // refills.
    lanePool = laneActions;
    bossPool = bossActions;
    EventSystem::Connect(SpaceOf(this), this, "EnterEnemyBossActionPhase", &BossActionAI::OnEnterEnemyBossActionPhase);
    EventSystem::Connect(GetOwner(), this, "UseLaneAction", &BossActionAI::OnUseLaneAction);
    EventSystem::Connect(GetOwner(), this, "UseBossAction", &BossActionAI::OnUseBossAction);
    EventSystem::Connect(SpaceManager::GetInstance(), this, "StartLoading", &BossActionAI::OnStartLoading);
}

void BossActionAI::OnEnterEnemyBossActionPhase(const NamedEvent*)
{
    // BossMovement sets inPlay as soon as the entry is decided, so no cards are scheduled even
    // before the boss has reached its node.
    if (bossMovement->inPlay)
        return;
    Space* space = SpaceOf(this);
    EventSystem::Send(space, new NamedEvent("StartWaiting"));
    EventSystem::SendDelayed(GetOwner(), new NamedEvent("UseLaneAction"), kFirstPlayDelay);
    EventSystem::SendDelayed(GetOwner(), new NamedEvent("UseBossAction"), actionTime + kFirstPlayDelay);
    // With actionTime 3 the lane card comes at 0.5, the boss card at 3.5, just when the lane card
    // is due to go, and the waiting ends at 6.5.
    EventSystem::SendDelayed(space, new NamedEvent("StopWaiting"), 2.0f * actionTime + kFirstPlayDelay);
}

void BossActionAI::OnUseLaneAction(const NamedEvent*)
{
    PlayFrom(lanePool, laneActions, true);
}

void BossActionAI::OnUseBossAction(const NamedEvent*)
{
    PlayFrom(bossPool, bossActions, false);
}

void BossActionAI::OnStartLoading(const NamedEvent*)
{
    // The full lists are sent, not the pools, because a refill can bring back any name.
    EventSystem::Send(SpaceManager::GetInstance(), new LoadArchetypesEvent(laneActions));
    EventSystem::Send(SpaceManager::GetInstance(), new LoadArchetypesEvent(bossActions));
}

GameObject* BossActionAI::LaneTarget() const
{
    // Searches from the centre line outwards, so the living enemy unit nearest the front of the
    // boss's current row is taken; units at 0 health are passed over.
    for (int column = 0; column < battlefield->columns; ++column)
    {
        const UnitBehavior* unit =
            Battlefield::UnitOnNode(battlefield->GetNodeObject(bossMovement->row, column, false));
        if (unit != nullptr && unit->currentHealth > 0)
            return unit->GetOwner();
    }
    return nullptr;
}

GameObject* BossActionAI::BossTarget() const
{
    const std::vector<UnitBehavior*> units = battlefield->GetPlayerUnits();
    // The size is unsigned, so without this check an empty list would turn size() - 1 into a huge
    // upper bound.
    if (units.empty())
        return nullptr;
    Random random("Random Seed");
    return units[random.Range(0, units.size() - 1)]->GetOwner();
}

void BossActionAI::PlayFrom(std::vector<std::string>& pool, const std::vector<std::string>& list, bool lane)
{
    if (pool.empty())
        pool = list;
    // Still empty after the refill means the list itself has no names, and the draw below needs at
    // least one.
    if (pool.empty())
    {
        HV_LOG(Logger::WARNING, "BossActionAI on \"", GetOwner()->GetName(), "\": no ", lane ? "lane" : "boss",
               " actions to play.");
        return;
    }
    Random random("Random Seed");
    const std::size_t index = random.Range(0, pool.size() - 1);
    // Copied out because the erase invalidates references to the element. The name counts as used
    // even when no card can be made from it.
    const std::string name = pool[index];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));

    GameObject* card = CopyArchetype(name, "BossActionAI");
    if (card == nullptr)
        return;
    Space* space = SpaceOf(this);
    if (space != nullptr)
    {
        card->suspended = space->suspended;
        space->AddObject(card);
    }
    // Shown at the boss's lower edge, larger and in front of it.
    const Transform* bossTransform = GetOwner()->GetComponent<Transform>();
    if (Transform* transform = card->GetComponent<Transform>(); transform != nullptr && bossTransform != nullptr)
    {
        // Half the height below the centre is the lower edge: a boss at y 2 with a height of 4
        // puts the card at y 0.
        transform->SetTranslation(
            {bossTransform->translation.x, bossTransform->translation.y - 0.5f * bossTransform->scale.y});
        transform->SetScale(transform->scale * 1.5f);
        transform->SetZPos(bossTransform->zPos - 2.0f);
    }

    const CardInfo* info = card->GetComponent<CardInfo>();
    const CardInfo::CardType type = info ? info->cardType : CardInfo::NONE;
    if (type == CardInfo::TARGETING_ACTION)
    {
        // Without a target no CardPlayed is sent; the card is still shown and removed after
        // actionTime.
        if (GameObject* target = lane ? LaneTarget() : BossTarget())
            EventSystem::SendDelayed(card, new CardPlayedEvent("CardPlayed", target->GetComponentInParent<UnitNode>()),
                                     kPlayDelay);
    }
    else if (type == CardInfo::NON_TARGETING_ACTION)
    {
        // Played once the card has started, when its action components listen.
        if (card->GetComponent<NonTargetedAction>() != nullptr)
        {
            // The event is sent to the card and also carries it, so one handler on this component
            // can serve whichever card was drawn.
            EventSystem::Connect(card, this, "ExecuteBossCard", &BossActionAI::OnExecuteCard);
            EventSystem::SendDelayed(card, new CardSelectionEvent("ExecuteBossCard", card), kPlayDelay);
        }
        else
            EventSystem::SendDelayed(card, new CardPlayedEvent("CardPlayed", nullptr), kPlayDelay);
    }
    // Applies to every card type, including a card without CardInfo, which is shown but not
    // played. Keep actionTime above kPlayDelay, or the removal comes due before the play.
    EventSystem::SendDelayed(card, new NamedEvent("DestroyGameObject"), actionTime);
}

void BossActionAI::OnExecuteCard(const CardSelectionEvent* event)
{
    if (NonTargetedAction* action = event->card ? event->card->GetComponent<NonTargetedAction>() : nullptr)
        action->Execute();
}

} // namespace Halvern
