/*
 * Checks how enumeration members travel between JSON names, values and table positions. The tests
 * go through Enums, whose fields are reached by index with FieldOf; Read parses a JSON text,
 * deserializes it into the object and hands back the thrown message. A value and its position
 * differ as soon as an enumeration has gaps, so many checks look at both the member and the
 * field's selectedIndex.
 */
#include "Capture.h"
#include "DataFiles.h"
#include "Everything.h"

#include <gtest/gtest.h>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
struct Enums : SerializableObject
{
    Enums() : SerializableObject("Enums")
    {
        AddField("filter", &filter);
        AddField("align", &align);
        AddField("stage", &stage);
    }
    Filter filter = NONE;
    Align align = Align::Align_Left;
    Stage stage = Stage::Default;
};

// The index follows the AddField order in Enums: 0 is filter, 1 is align, 2 is stage. The cast is
// unchecked, so E must be the enumeration registered at that index.
template <typename E> SerializeEnum<E>* FieldOf(Enums& object, int index)
{
    return static_cast<SerializeEnum<E>*>(object.fields[index]);
}

// An empty result means that the read succeeded. The object keeps whatever was read before a
// throw.
std::string Read(Enums& object, const std::string& json)
{
    return ThrownText([&] { object.Deserialize(ParseJson(json)); });
}

// Builds the full expected message from the bare enumeration name; the text in quotes matches the
// typeName strings in Everything.h.
std::string Unknown(const std::string& type)
{
    return "There was a problem reading entry name for the enum: \"enum Halvern::Testing::" + type + "\".";
}
} // namespace

TEST(SerializeEnum, TablesListNamesInAscendingValueOrder)
{
    EXPECT_EQ(EnumCount<Align>(), 11);
    // Align_Right has the value 4 but is the third entry, hence position 2. The value 3 falls in
    // the gap between 2 and 4 and has no position.
    EXPECT_EQ(EnumPosition(Align::Align_Right), 2);
    EXPECT_EQ(EnumPosition(static_cast<Align>(3)), -1);
    EXPECT_STREQ(EnumValueName(Align::Align_Middle_Right), "Align_Middle_Right");
    // 0 lies just below the first value and 21 just above the last, so both ends of the table are
    // covered.
    EXPECT_EQ(EnumValueName(static_cast<Align>(0)), nullptr);
    EXPECT_EQ(EnumValueName(static_cast<Align>(21)), nullptr);
    EXPECT_STREQ(EnumValueName(TRILINEAR), "TRILINEAR");
    static_assert(EnumTableValid<Filter>() && EnumTableValid<Align>());

    Enums object;
    const std::vector<const char*>& names = FieldOf<Align>(object, 1)->valueNames;
    ASSERT_EQ(names.size(), 11u);
    EXPECT_STREQ(names[0], "Align_Left");
    EXPECT_STREQ(names[4], "Align_Top_Left");
    EXPECT_STREQ(names[10], "Align_Middle_Right");
}

TEST(SerializeEnum, NamesReadIntoValueAndPosition)
{
    Enums object;
    LogCapture capture(3);
    EXPECT_EQ(Read(object, R"({"filter": "BILINEAR", "align": "Align_Top_Left", "stage": "NONE"})"), "");
    EXPECT_EQ(object.filter, BILINEAR);
    // Filter has no gaps, so value and position are both 1 here; Align_Top_Left below has the
    // value 9 at position 4.
    EXPECT_EQ(FieldOf<Filter>(object, 0)->selectedIndex, 1);
    EXPECT_EQ(static_cast<int>(object.align), 9);
    EXPECT_EQ(FieldOf<Align>(object, 1)->selectedIndex, 4);
    // NONE is 2 in Stage but 0 in Filter, so a lookup in the wrong table would give a different
    // value.
    EXPECT_EQ(object.stage, Stage::NONE) << "a name shared with another enumeration resolves in its own";
    EXPECT_EQ(Read(object, R"({"align": "Align_Middle_Right"})"), "");
    EXPECT_EQ(static_cast<int>(object.align), 20);
    EXPECT_EQ(FieldOf<Align>(object, 1)->selectedIndex, 10);
}

TEST(SerializeEnum, AnythingButAnExactNameFails)
{
    const struct
    {
        const char* json;
        const char* thrown;
    } cases[] = {
        {R"({"filter": "bilinear"})", "Filter"},
        {R"({"filter": " BILINEAR"})", "Filter"},
        {R"({"filter": "BILINEAR "})", "Filter"},
        {R"({"filter": "BILINEAR\u0000"})", "Filter"},
        {R"({"filter": ""})", "Filter"},
        {R"({"filter": "None"})", "Filter"},
        {R"({"align": ""})", "Align"},
        {R"({"align": "9"})", "Align"},
        {R"({"align": "Align_Top|Align_Left"})", "Align"},
        {R"({"stage": "Pulsing"})", "Stage"},
    };
    for (const auto& c : cases)
    {
        // A new object for each case keeps one case's result from hiding another's.
        Enums object;
        LogCapture capture(0);
        EXPECT_EQ(Read(object, c.json), Unknown(c.thrown)) << c.json;
        EXPECT_EQ(object.filter, NONE);
        EXPECT_EQ(object.align, Align::Align_Left);
        EXPECT_EQ(FieldOf<Filter>(object, 0)->selectedIndex, 0);
        const std::string text = capture.Text();
        EXPECT_NE(text.find("SerializeEnum.cpp("), std::string::npos);
        EXPECT_NE(text.find("): " + Unknown(c.thrown) + "\n"), std::string::npos);
    }
}

TEST(SerializeEnum, NumbersAreNeverTakenAsValues)
{
    Enums object;
    LogCapture capture(3);
    EXPECT_EQ(Read(object, R"({"filter": 1})"),
              "There was a serialized mismatch between a kStringType and kNumberType.");
    EXPECT_EQ(Read(object, R"({"align": ["Align_Top"]})"),
              "There was a serialized mismatch between a kStringType and kArrayType.");
    EXPECT_EQ(object.filter, NONE);
    EXPECT_EQ(object.align, Align::Align_Left);
}

TEST(SerializeEnum, WritesNamesAndOnlyWarnsForValuesWithoutOne)
{
    Enums object;
    object.filter = TRILINEAR;
    object.align = Align::Align_Top_Right;
    JsonDocument document;
    JsonValue target(rapidjson::kObjectType);
    object.Serialize(target, document.GetAllocator());
    EXPECT_STREQ(target["filter"].GetString(), "TRILINEAR");
    EXPECT_STREQ(target["align"].GetString(), "Align_Top_Right");
    EXPECT_STREQ(target["stage"].GetString(), "Default");

    // 3 is a gap in Align and one past the last value of Filter. Serialize does not throw for
    // either: the key is still written, with null as its value, and a line is logged.
    object.align = static_cast<Align>(3);
    object.filter = static_cast<Filter>(3);
    LogCapture capture(2);
    JsonValue gaps(rapidjson::kObjectType);
    object.Serialize(gaps, document.GetAllocator());
    EXPECT_TRUE(gaps["filter"].IsNull());
    EXPECT_TRUE(gaps["align"].IsNull());
    const std::string text = capture.Text();
    EXPECT_NE(text.find("): Failed to get the enumeration for: enum Halvern::Testing::Align\n"), std::string::npos);
    EXPECT_NE(text.find("): Failed to get the enumeration for: enum Halvern::Testing::Filter\n"), std::string::npos);
}

// Align_Middle is 16 at position 7. A value without an entry, such as 5, starts the selection at
// 0, although EnumPosition reports -1 for such values.
TEST(SerializeEnum, SelectionStartsAtTheMembersPositionOrZero)
{
    Align member = Align::Align_Middle;
    EXPECT_EQ(SerializeEnum<Align>("a", &member).selectedIndex, 7);
    member = static_cast<Align>(5);
    EXPECT_EQ(SerializeEnum<Align>("a", &member).selectedIndex, 0);
}
