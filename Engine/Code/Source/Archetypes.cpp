#include "Archetypes.h"

namespace Halvern
{

Archetypes* Archetypes::GetInstance()
{
    static Archetypes instance;
    return &instance;
}

Archetypes::Archetypes() : HalvernObject("ArchetypeSystem") {}

} // namespace Halvern
