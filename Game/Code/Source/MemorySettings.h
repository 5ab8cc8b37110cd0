#pragma once

namespace Halvern
{
// The heap settings the game runs with, set before anything is allocated; the
// frame benchmarks run with them too, so they time the game's heap.
void UseGameHeapSettings();
} // namespace Halvern
