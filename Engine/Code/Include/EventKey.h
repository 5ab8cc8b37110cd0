#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Halvern
{

// What handlers are filed under: the event name and the event type.
struct EventKey
{
    std::string name;
    std::uint64_t typeHash = 0;

    bool operator==(const EventKey& other) const { return typeHash == other.typeHash && name == other.name; }
};

// FNV-1a of the name's bytes xor FNV-1a of the type hash's eight bytes, lowest first.
struct EventKeyHash
{
    static constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t kPrime = 0x100000001b3ull;

    static std::uint64_t Fnv1a(const void* bytes, std::size_t count);

    std::size_t operator()(const EventKey& key) const;
};

} // namespace Halvern
