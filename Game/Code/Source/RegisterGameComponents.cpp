#include "RegisterGameComponents.h"

#include "ComponentFactory.h"
#include "SpriteText.h"

namespace Halvern
{

void RegisterGameComponents()
{
    ComponentFactory::GetInstance()->Register<SpriteText>();
}

} // namespace Halvern
