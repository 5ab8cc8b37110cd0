#pragma once

#include "HalvernObject.h"

namespace Halvern
{

// Turns the window's focus, iconify and resize changes into events.
class WindowStateManager : public HalvernObject
{
public:
    static WindowStateManager* GetInstance();

private:
    WindowStateManager();
};

} // namespace Halvern
