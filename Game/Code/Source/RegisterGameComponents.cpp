#include "RegisterGameComponents.h"

#include "AddCardsOnEvent.h"
#include "AlertOnStats.h"
#include "ArchetypeLoader.h"
#include "Battlefield.h"
#include "CardGfx.h"
#include "CardInfo.h"
#include "CardManager.h"
#include "CombatManager.h"
#include "ComponentFactory.h"
#include "Deck.h"
#include "DiscardPile.h"
#include "FadeOnEvent.h"
#include "GameCursor.h"
#include "GamestateChanger.h"
#include "IndividualCardDisplay.h"
#include "ManaManager.h"
#include "MoveOnEvent.h"
#include "NonTargetedAction.h"
#include "OnClickChangeVolume.h"
#include "OnClickEvent.h"
#include "OnClickEventSystems.h"
#include "OnHoverEvent.h"
#include "PhaseManager.h"
#include "PlayCardOnEvent.h"
#include "PlayerHand.h"
#include "SpriteText.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

namespace Halvern
{

void RegisterGameComponents()
{
    ComponentFactory* factory = ComponentFactory::GetInstance();
    // The factory keeps them in byte order of name, whatever the order here.
    factory->Register<ArchetypeLoader>();
    factory->Register<FadeOnEvent>();
    factory->Register<GamestateChanger>();
    factory->Register<MoveOnEvent>();
    factory->Register<OnClickChangeVolume>();
    factory->Register<OnClickEvent>();
    factory->Register<OnClickEventSystems>();
    factory->Register<OnHoverEvent>();
    factory->Register<CardInfo>();
    factory->Register<Deck>();
    factory->Register<DiscardPile>();
    factory->Register<ManaManager>();
    factory->Register<PhaseManager>();
    factory->Register<PlayerHand>();
    factory->Register<SpriteText>();
    factory->Register<Battlefield>();
    factory->Register<GameCursor>();
    factory->Register<UnitBehavior>();
    factory->Register<UnitNode>();
    factory->Register<AddCardsOnEvent>();
    factory->Register<AlertOnStats>();
    factory->Register<CardGfx>();
    factory->Register<CardManager>();
    factory->Register<IndividualCardDisplay>();
    factory->Register<NonTargetedAction>();
    factory->Register<PlayCardOnEvent>();
    factory->Register<CombatManager>();
}

} // namespace Halvern
