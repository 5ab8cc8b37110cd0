#pragma once

#include "HalvernObject.h"

namespace Halvern
{

// Moves interface values towards their targets at per-second rates.
class UILerpManager : public HalvernObject
{
public:
    static UILerpManager* GetInstance();

private:
    UILerpManager();
};

} // namespace Halvern
