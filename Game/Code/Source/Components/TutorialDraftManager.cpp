/*
 * Counts "TurnStart" events and, once the count reaches firstDraftTurn, puts three copies of named
 * archetypes on the space and sets the phase manager's waiting flag. "CardSelected" undoes this:
 * it clears the tint, hands the picked card's archetype name to the hand, destroys the offered
 * cards and drops the flag. The choices list links the two handlers, and Init must run first
 * because both use the managers and the background it sets up.
 */
#include "TutorialDraftManager.h"

#include "CardInfo.h"
#include "CardManager.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Logger.h"
#include "PhaseManager.h"
#include "PlayerHand.h"
#include "SelectableCard.h"
#include "SpaceLookup.h"
#include "SpawnHelpers.h"
#include "Sprite.h"
#include "Transform.h"

#include <glm/gtc/type_ptr.hpp>

namespace Halvern
{

namespace
{
const glm::vec4 kDimmed{0.2f, 0.2f, 0.2f, 0.4f};
const glm::vec4 kClear{0.0f, 0.0f, 0.0f, 0.0f};
const char* const kBackgroundTexture = "Assets/Textures/White.hvt";
const char* const kBackgroundShader = "Assets/Shaders/Default.hvs";

// Does nothing for a null object or one without a Sprite.
void Tint(GameObject* object, const glm::vec4& tint)
{
    if (Sprite* sprite = object ? object->GetComponent<Sprite>() : nullptr)
        sprite->tint = tint;
}
} // namespace

TutorialDraftManager::TutorialDraftManager() : Component("TutorialDraftManager")
{
    RegisterFields();
}

TutorialDraftManager::TutorialDraftManager(const TutorialDraftManager& other)
    : Component(other), firstDraftTurn(other.firstDraftTurn), everyTurnAfter(other.everyTurnAfter),
      cardOne(other.cardOne), cardTwo(other.cardTwo), cardThree(other.cardThree), cardSize(other.cardSize)
{
    // Fields are bound by address, so a copy has to register its own members.
    RegisterFields();
}

TutorialDraftManager::~TutorialDraftManager() = default;

void TutorialDraftManager::RegisterFields()
{
    AddField("firstDraftTurn", &firstDraftTurn);
    AddField("everyTurnAfter", &everyTurnAfter);
    AddField("cardOne", &cardOne);
    AddField("cardTwo", &cardTwo);
    AddField("cardThree", &cardThree);
    AddField("cardSize", glm::value_ptr(cardSize), 2);
}

Component* TutorialDraftManager::Clone() const
{
    return new TutorialDraftManager(*this);
}

void TutorialDraftManager::Init()
{
    cardManager = RequireInSpace<CardManager>(this, "CardManager");
    phaseManager = RequireInSpace<PhaseManager>(this, "PhaseManager");
    Space* space = SpaceOf(this);
    EventSystem::Connect(space, this, "TurnStart", &TutorialDraftManager::OnTurnStart);
    EventSystem::Connect(space, this, "CardSelected", &TutorialDraftManager::OnCardSelected);

    draftBackground = new GameObject("DraftBackground");
    draftBackground->AddComponent(new Transform({0.0f, 0.0f}, {20.0f, 20.0f}, 0.0f, 0.0f));
    // Plain white under the tint: the same as no texture, without asking the resource
    // manager for an empty path, which it reports as an error.
    auto* sprite = new Sprite(kBackgroundTexture, Sprite::RECT);
    sprite->shaderDir = kBackgroundShader;
    sprite->tint = kClear;
    draftBackground->AddComponent(sprite);
    // Objects made here take over the space's suspended state, so they don't run in a paused
    // space.
    draftBackground->suspended = space->suspended;
    space->AddObject(draftBackground);
}

void TutorialDraftManager::OnTurnStart(const NamedEvent*)
{
    ++turnCount;
    // With firstDraftTurn 3, turns 1 and 2 end here and turn 3 makes the offer.
    if (turnCount < firstDraftTurn || draftDone)
        return;
    // A width of 1.0 and the gap of 0.3 give a step of 1.3, so the centres lie at -1.3, 0 and 1.3.
    const float step = cardSize.x + kCardGap;
    SpawnChoice(cardOne, {-step, 0.0f});
    SpawnChoice(cardTwo, {0.0f, 0.0f});
    SpawnChoice(cardThree, {step, 0.0f});
    // Set even when no card could be made, so a one-time draft is not tried again next turn.
    draftDone = !everyTurnAfter;
    // Nothing to choose from would hold the turn for ever.
    if (choices.empty())
    {
        HV_LOG(Logger::ERROR, "TutorialDraftManager: none of the cards to offer could be made; the turn goes on.");
        return;
    }
    phaseManager->waiting = true;
    Tint(draftBackground, kDimmed);
}

void TutorialDraftManager::SpawnChoice(const std::string& name, glm::vec2 position)
{
    GameObject* card = CopyArchetype(name, "TutorialDraftManager");
    if (card == nullptr)
        return;
    card->AddComponent(new SelectableCard());
    if (Transform* transform = card->GetComponent<Transform>())
    {
        transform->SetTranslation(position);
        transform->SetScale(cardSize);
    }
    // An offered card is there to be picked, not dragged.
    if (CardInfo* info = card->GetComponent<CardInfo>())
        info->movable = false;
    Space* space = SpaceOf(this);
    card->suspended = space->suspended;
    space->AddObject(card);
    choices.push_back(card);
}

void TutorialDraftManager::OnCardSelected(const CardSelectionEvent* event)
{
    Tint(draftBackground, kClear);
    // The name is read before the loop below destroys the offered cards, the picked one among
    // them. Without a card or a hand nothing is added, but the offer still closes and the phases
    // go on.
    if (event->card != nullptr && cardManager->hand != nullptr)
        cardManager->hand->AddCard(event->card->GetArchetypeName());
    for (GameObject* choice : choices)
        choice->Destroy();
    // The pointers must not outlive the destroyed cards; the next offer starts from an empty list.
    choices.clear();
    phaseManager->waiting = false;
}

} // namespace Halvern
