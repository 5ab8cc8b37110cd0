#pragma once

namespace Halvern
{
// The heap settings the game runs with, set before anything is allocated; the
// battle frame benchmark runs with them too, so it times the game's heap.
void UseGameHeapSettings();
} // namespace Halvern
