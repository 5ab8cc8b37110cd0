#pragma once

#include "HalvernObject.h"

namespace Halvern
{

// Fades between game states and out of closing spaces.
class Transitioner : public HalvernObject
{
public:
    static Transitioner* GetInstance();

private:
    Transitioner();
};

} // namespace Halvern
