#include "RegisterGameComponents.h"

#include "CardInfo.h"
#include "ComponentFactory.h"
#include "Deck.h"
#include "DiscardPile.h"
#include "ManaManager.h"
#include "PhaseManager.h"
#include "PlayerHand.h"
#include "SpriteText.h"

namespace Halvern
{

void RegisterGameComponents()
{
    ComponentFactory* factory = ComponentFactory::GetInstance();
    // The factory keeps them in byte order of name, whatever the order here.
    factory->Register<CardInfo>();
    factory->Register<Deck>();
    factory->Register<DiscardPile>();
    factory->Register<ManaManager>();
    factory->Register<PhaseManager>();
    factory->Register<PlayerHand>();
    factory->Register<SpriteText>();
}

} // namespace Halvern
