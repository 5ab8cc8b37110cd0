#include "EventKey.h"

namespace Halvern
{

std::uint64_t EventKeyHash::Fnv1a(const void* bytes, std::size_t count)
{
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::uint64_t h = kOffsetBasis;
    for (std::size_t i = 0; i < count; ++i)
        h = (h ^ data[i]) * kPrime;
    return h;
}

std::size_t EventKeyHash::operator()(const EventKey& key) const
{
    // Byte order fixed by hand so the value does not depend on the machine.
    unsigned char typeBytes[8];
    for (int i = 0; i < 8; ++i)
        typeBytes[i] = static_cast<unsigned char>(key.typeHash >> (8 * i));
    return static_cast<std::size_t>(Fnv1a(key.name.data(), key.name.size()) ^ Fnv1a(typeBytes, sizeof typeBytes));
}

} // namespace Halvern
