/*
 * Supplies the enumerations, their name tables and the object that the serialization and editor
 * tests share. The EnumNames specializations sit in namespace Halvern, beside the primary
 * template, and tie each enumeration to its printed type name and its list of entries. Everything
 * registers its members as fields through Register, which both constructors call, so each object's
 * fields point at its own members.
 */
#pragma once

// A test object with a field of every kind, and two test enumerations shaped
// like the game's: one with values 0..n-1 and one with gaps.

#include "EnumNames.h"
#include "SerializableObject.h"

#include <string>
#include <vector>

namespace Halvern::Testing
{

// Unscoped, so its names land directly in Halvern::Testing; that is why its table passes Testing,
// not Testing::Filter, as the scope.
enum Filter
{
    NONE,
    BILINEAR,
    TRILINEAR,
};

// Values with gaps, as in a bit-flag alignment.
enum class Align
{
    Align_Left = 1,
    Align_Center = 2,
    Align_Right = 4,
    Align_Top = 8,
    // The corner values combine a row and a column: Align_Top 8 plus Align_Left 1 gives 9.
    Align_Top_Left = 9,
    Align_Top_Center = 10,
    Align_Top_Right = 12,
    Align_Middle = 16,
    Align_Middle_Left = 17,
    Align_Middle_Center = 18,
    Align_Middle_Right = 20,
};

// Shares value names with Filter.
enum class Stage
{
    // None and NONE differ only in case and are separate values, 0 and 2, so a lookup that ignores
    // case would confuse them.
    None,
    Default,
    NONE,
};

} // namespace Halvern::Testing

namespace Halvern
{

template <> struct EnumNames<Testing::Filter>
{
    static constexpr const char* typeName = "enum Halvern::Testing::Filter";
    static constexpr EnumName<Testing::Filter> names[] = {HV_ENUM_NAME(Testing, NONE), HV_ENUM_NAME(Testing, BILINEAR),
                                                          HV_ENUM_NAME(Testing, TRILINEAR)};
};

// Entries stand in ascending value order, and the tests check the positions that follow from it. A
// new value belongs at its sorted place, which moves the positions after it.
template <> struct EnumNames<Testing::Align>
{
    static constexpr const char* typeName = "enum Halvern::Testing::Align";
    static constexpr EnumName<Testing::Align> names[] = {
        HV_ENUM_NAME(Testing::Align, Align_Left),         HV_ENUM_NAME(Testing::Align, Align_Center),
        HV_ENUM_NAME(Testing::Align, Align_Right),        HV_ENUM_NAME(Testing::Align, Align_Top),
        HV_ENUM_NAME(Testing::Align, Align_Top_Left),     HV_ENUM_NAME(Testing::Align, Align_Top_Center),
        HV_ENUM_NAME(Testing::Align, Align_Top_Right),    HV_ENUM_NAME(Testing::Align, Align_Middle),
        HV_ENUM_NAME(Testing::Align, Align_Middle_Left),  HV_ENUM_NAME(Testing::Align, Align_Middle_Center),
        HV_ENUM_NAME(Testing::Align, Align_Middle_Right),
    };
};

template <> struct EnumNames<Testing::Stage>
{
    static constexpr const char* typeName = "enum Halvern::Testing::Stage";
    static constexpr EnumName<Testing::Stage> names[] = {
        HV_ENUM_NAME(Testing::Stage, None), HV_ENUM_NAME(Testing::Stage, Default), HV_ENUM_NAME(Testing::Stage, NONE)};
};

} // namespace Halvern

namespace Halvern::Testing
{

struct Everything : SerializableObject
{
    Everything() : SerializableObject("Everything") { Register(); }
    // The base copy brings the name but no fields, so Register must run again to bind the copy's
    // own members. Arrays are copied element by element because they cannot be initialized from
    // another array. A new member has to be added to this list as well, or a copy silently gets
    // its default.
    Everything(const Everything& other)
        : SerializableObject(other), speed(other.speed), visible(other.visible), count(other.count), flags(other.flags),
          label(other.label), offset{other.offset[0], other.offset[1]}, colour{other.colour[0], other.colour[1],
                                                                               other.colour[2], other.colour[3]},
          cell{other.cell[0], other.cell[1]}, weights(other.weights), ids(other.ids), names(other.names),
          filter(other.filter), align(other.align)
    {
        Register();
    }

    // The order here is the order of reading, writing and missing-key warnings, and tests spell it
    // out; speed must stay first for the editor test that focuses the first input. Arrays pass
    // their length by hand, which must match the declarations below.
    void Register()
    {
        AddField("speed", &speed);
        AddField("visible", &visible);
        AddField("count", &count);
        AddField("flags", &flags);
        AddField("label", &label);
        AddField("offset", offset, 2);
        AddField("colour", colour, 4);
        AddField("cell", cell, 2);
        AddField("weights", &weights);
        AddField("ids", &ids);
        AddField("names", &names);
        AddField("filter", &filter);
        AddField("align", &align);
    }

    // Tests compare against some of these defaults as literals, such as count -3 and flags 7, so
    // changing one means changing those checks.
    float speed = 1.5f;
    bool visible = true;
    int count = -3;
    unsigned int flags = 7;
    std::string label = "none";
    float offset[2] = {0.25f, -0.5f};
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int cell[2] = {4, 5};
    std::vector<float> weights = {0.5f};
    std::vector<int> ids = {1, 2};
    std::vector<std::string> names = {"a"};
    Filter filter = BILINEAR;
    Align align = Align::Align_Middle_Center;
};

} // namespace Halvern::Testing
