#pragma once

namespace Halvern
{

// Registers every game component class with the component factory.
void RegisterGameComponents();

}
