#pragma once

#include "HalvernObject.h"

namespace Halvern
{

// Owns the spaces, front to back, and relays input and window events to them.
class SpaceManager : public HalvernObject
{
public:
    static SpaceManager* GetInstance();

private:
    SpaceManager();
};

} // namespace Halvern
