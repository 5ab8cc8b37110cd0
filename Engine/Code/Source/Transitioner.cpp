#include "Transitioner.h"

namespace Halvern
{

Transitioner* Transitioner::GetInstance()
{
    static Transitioner instance;
    return &instance;
}

Transitioner::Transitioner() : HalvernObject("Transitioner") {}

} // namespace Halvern
