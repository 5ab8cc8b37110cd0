#include "RegisterGameComponents.h"

#include "ComponentFactory.h"

namespace Halvern
{

void RegisterGameComponents()
{
    ComponentFactory::GetInstance();
}

} // namespace Halvern
