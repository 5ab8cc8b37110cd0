/*
 * Keeps the mana count in step with the battle's phases. Changes arrive as events, and
 * InPlayerTurn decides whether they alter the mana now or wait in the bank for the next refill.
 * Update redraws the amount from the mana field every frame, so code that writes the field
 * directly needs no notification.
 */
#include "ManaManager.h"

#include "EventSystem.h"
#include "Logger.h"
#include "PhaseManager.h"
#include "SpaceLookup.h"
#include "Sprite.h"
#include "SpriteText.h"
#include "Text.h"

#include <algorithm>
#include <cstdio>

namespace Halvern
{

ManaManager::ManaManager() : Component("ManaManager")
{
    AddField("manaPerTurn_", &manaPerTurn);
}

ManaManager::ManaManager(const ManaManager& other) : Component(other), manaPerTurn(other.manaPerTurn), mana(other.mana)
{
    AddField("manaPerTurn_", &manaPerTurn);
}

ManaManager::~ManaManager() = default;

Component* ManaManager::Clone() const
{
    return new ManaManager(*this);
}

void ManaManager::Init()
{
    phaseManager = FindInSpace<PhaseManager>(this, "PhaseManager");
    if (phaseManager == nullptr)
        HV_LOG(Logger::ERROR, "The ManaManager finds no PhaseManager on a space object \"PhaseManager\"; every mana "
                              "change will be banked.");
    Space* space = SpaceOf(this);
    EventSystem::Connect(space, this, "ManaChanged", &ManaManager::OnManaChanged);
    EventSystem::Connect(space, this, "EnterCombatDamagePhase", &ManaManager::OnEnterCombatDamagePhase);
    EventSystem::Connect(space, this, "EnterActionBeginPhase", &ManaManager::OnEnterActionBeginPhase);
}

bool ManaManager::InPlayerTurn() const
{
    // Without a PhaseManager no moment counts as the player's turn, so changes go to the bank.
    if (phaseManager == nullptr)
        return false;
    return phaseManager->currentPhase == PhaseManager::ActionBegin ||
           phaseManager->currentPhase == PhaseManager::ActionPlayerActions;
}

void ManaManager::OnManaChanged(const ManaChangedEvent* event)
{
    if (InPlayerTurn())
        mana = std::max(0, mana + event->delta);
    else
        bankedMana += event->delta;
}

void ManaManager::OnEnterCombatDamagePhase(const NamedEvent*)
{
    mana = 0;
}

void ManaManager::OnEnterActionBeginPhase(const NamedEvent*)
{
    mana = manaPerTurn;
    // The bank counts only if currentPhase already reads ActionBegin when this event arrives. With
    // 4 per turn, a bank of -1 gives 3 and a bank of -6 gives 0; the 2 left over are not carried
    // on, as the bank is cleared either way.
    if (InPlayerTurn())
        mana = std::max(0, manaPerTurn + bankedMana);
    bankedMana = 0;
}

void ManaManager::Update(float)
{
    GameObject* owner = GetOwner();
    if (owner == nullptr)
        return;
    // Sixteen characters hold any 32-bit int with its sign and terminator, twelve at most.
    char number[16];
    std::snprintf(number, sizeof number, "%i", mana);
    if (Text* text = owner->GetComponent<Text>())
    {
        text->text = number;
        text->dirty = true;
    }
    else if (SpriteText* spriteText = owner->GetComponent<SpriteText>())
    {
        spriteText->text = number;
        spriteText->dirty = true;
    }
    // Seven mana shows frame 4 while the number still reads 7. The lower bound keeps a negative
    // amount from becoming a huge unsigned frame.
    if (Sprite* sprite = owner->GetComponent<Sprite>())
        sprite->SetFrame(static_cast<unsigned>(std::min(std::max(mana, 0), kLastSpriteFrame)));
}

} // namespace Halvern
