#pragma once

#include "HalvernObject.h"

namespace Halvern
{

// Loads every resource file once and keeps it until shutdown.
class ResourceManager : public HalvernObject
{
public:
    static ResourceManager* GetInstance();

private:
    ResourceManager();
};

} // namespace Halvern
