#pragma once

#include "HalvernObject.h"

namespace Halvern
{

// The settings the game starts with.
class LaunchSettings : public HalvernObject
{
public:
    static LaunchSettings* GetInstance();

private:
    LaunchSettings();
};

} // namespace Halvern
