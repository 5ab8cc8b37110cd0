#include "Event.h"

namespace Halvern
{

// Out of line so the family's type information lives in one place.
Event::~Event() = default;

}
