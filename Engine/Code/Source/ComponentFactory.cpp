#include "ComponentFactory.h"

namespace Halvern
{

ComponentFactory* ComponentFactory::GetInstance()
{
    static ComponentFactory instance;
    return &instance;
}

ComponentFactory::ComponentFactory() : HalvernObject("ComponentFactory") {}

} // namespace Halvern
