#include "RegisterGameComponents.h"

#include "ArchetypeLoader.h"
#include "Battlefield.h"
#include "ComponentFactory.h"
#include "FadeOnEvent.h"
#include "GameCursor.h"
#include "GamestateChanger.h"
#include "MoveOnEvent.h"
#include "OnClickChangeVolume.h"
#include "OnClickEvent.h"
#include "OnClickEventSystems.h"
#include "OnHoverEvent.h"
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
    factory->Register<Battlefield>();
    factory->Register<GameCursor>();
    factory->Register<UnitBehavior>();
    factory->Register<UnitNode>();
}

} // namespace Halvern
