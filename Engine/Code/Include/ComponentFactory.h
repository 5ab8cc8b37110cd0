#pragma once

#include "HalvernObject.h"

namespace Halvern
{

// Builds components by class name from registered prototypes.
class ComponentFactory : public HalvernObject
{
public:
    static ComponentFactory* GetInstance();

private:
    ComponentFactory();
};

} // namespace Halvern
