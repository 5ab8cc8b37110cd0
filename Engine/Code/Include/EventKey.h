#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Halvern
{

// What handlers are filed under: the event name and the event type.
struct EventKey
{
    std::string name;
    std::uint64_t typeHash = 0;

    bool operator==(const EventKey& other) const { return typeHash == other.typeHash && name == other.name; }
};

// A key that refers to its name: sends look up with it and copy nothing.
struct EventKeyView
{
    std::string_view name;
    std::uint64_t typeHash = 0;
};

// FNV-1a of the name's bytes xor FNV-1a of the type hash's eight bytes, lowest first.
struct EventKeyHash
{
    using is_transparent = void;

    static constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t kPrime = 0x100000001b3ull;

    static constexpr std::uint64_t Fnv1a(const void* bytes, std::size_t count)
    {
        const auto* data = static_cast<const unsigned char*>(bytes);
        std::uint64_t h = kOffsetBasis;
        for (std::size_t i = 0; i < count; ++i)
            h = (h ^ data[i]) * kPrime;
        return h;
    }

    // Byte order fixed by hand so the value does not depend on the machine.
    static constexpr std::uint64_t TypeHashFnv1a(std::uint64_t typeHash)
    {
        std::uint64_t h = kOffsetBasis;
        for (int i = 0; i < 8; ++i)
            h = (h ^ ((typeHash >> (8 * i)) & 0xff)) * kPrime;
        return h;
    }

    static std::size_t Hash(std::string_view name, std::uint64_t typeHash)
    {
        // Sends come in runs of one type: its half of the hash is kept (one thread).
        static std::uint64_t lastType = 0;
        static std::uint64_t lastTypeHash = TypeHashFnv1a(0);
        if (typeHash != lastType)
        {
            lastType = typeHash;
            lastTypeHash = TypeHashFnv1a(typeHash);
        }
        return static_cast<std::size_t>(Fnv1a(name.data(), name.size()) ^ lastTypeHash);
    }

    std::size_t operator()(const EventKey& key) const { return Hash(key.name, key.typeHash); }
    std::size_t operator()(const EventKeyView& key) const { return Hash(key.name, key.typeHash); }
};

// Equality across EventKey and EventKeyView: same type hash, same name bytes.
struct EventKeyEqual
{
    using is_transparent = void;

    template <typename A, typename B> bool operator()(const A& a, const B& b) const
    {
        return a.typeHash == b.typeHash && std::string_view(a.name) == std::string_view(b.name);
    }
};

}
