#pragma once

#include <string_view>
#include <type_traits>

namespace Halvern
{

template <typename E> struct EnumName
{
    E value;
    const char* name;
};

// The name table of an enumeration stored by name, specialised right after the
// enumeration's declaration:
//
//     template <>
//     struct EnumNames<Texture::FilterMode>
//     {
//         static constexpr const char* typeName = "enum Halvern::Texture::FilterMode";
//         static constexpr EnumName<Texture::FilterMode> names[] = {
//             HV_ENUM_NAME(Texture, NONE), HV_ENUM_NAME(Texture, BILINEAR), HV_ENUM_NAME(Texture, TRILINEAR)};
//     };
//
// `names` lists every declared value once, in ascending order of value; values
// may leave gaps. A value's position is its index in that list.
template <typename E> struct EnumNames;

// One table entry, spelt as the enumerator is declared.
#define HV_ENUM_NAME(Scope, Value)                                                                                     \
    {                                                                                                                  \
        Scope::Value, #Value                                                                                           \
    }

template <typename E> constexpr int EnumCount()
{
    return static_cast<int>(std::extent_v<decltype(EnumNames<E>::names)>);
}

// Strictly ascending values with non-empty names, checked at compile time wherever a table is used.
template <typename E> constexpr bool EnumTableValid()
{
    using U = std::underlying_type_t<E>;
    for (int i = 0; i < EnumCount<E>(); ++i)
    {
        const char* name = EnumNames<E>::names[i].name;
        if (name == nullptr || name[0] == '\0')
            return false;
        if (i > 0 && !(U(EnumNames<E>::names[i - 1].value) < U(EnumNames<E>::names[i].value)))
            return false;
    }
    return true;
}

// Position of a value in the table; -1 for a value without a declared name.
template <typename E> constexpr int EnumPosition(E value)
{
    for (int i = 0; i < EnumCount<E>(); ++i)
        if (EnumNames<E>::names[i].value == value)
            return i;
    return -1;
}

// The declared name of a value; null for a value in a gap or outside the declared ones.
template <typename E> constexpr const char* EnumValueName(E value)
{
    const int position = EnumPosition(value);
    return position < 0 ? nullptr : EnumNames<E>::names[position].name;
}

// Position of the name, matched exactly (same length, same bytes); -1 for none.
template <typename E> constexpr int EnumPositionOf(std::string_view name)
{
    for (int i = 0; i < EnumCount<E>(); ++i)
        if (name == EnumNames<E>::names[i].name)
            return i;
    return -1;
}

} // namespace Halvern
