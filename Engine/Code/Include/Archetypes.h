#pragma once

#include "HalvernObject.h"

namespace Halvern
{

// The named prototype game objects of the archetype list.
class Archetypes : public HalvernObject
{
public:
    static Archetypes* GetInstance();

private:
    Archetypes();
};

} // namespace Halvern
