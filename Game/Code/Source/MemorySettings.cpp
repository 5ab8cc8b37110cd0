#include "MemorySettings.h"

#include <malloc.h>

namespace Halvern
{
void UseGameHeapSettings()
{
    // A fixed threshold gives big blocks (decoded pictures, the driver's
    // textures) back to the system when freed, where glibc would otherwise
    // raise it and keep them in the heap; two arenas keep the decoding
    // threads from each holding one of their own.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 2);
    // A fixed threshold also leaves the trim threshold at its least: the
    // driver's per-frame blocks, freed at the heap's top after each frame,
    // would go back to the system and fault in again at the next one.
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
}
} // namespace Halvern
