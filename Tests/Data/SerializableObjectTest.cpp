/*
 * Checks the field-by-field reading and writing that SerializableObject does for its registered
 * fields. Deserialize goes through the fields in registration order, looks each one up by name and
 * logs the missing ones; Serialize appends a member per field in the same order. Most tests use
 * Everything, while small local structs isolate the cases of no fields, a bare copy and null
 * arrays.
 */
#include "Capture.h"
#include "DataFiles.h"
#include "Everything.h"

#include <gtest/gtest.h>

using namespace Halvern;
using namespace Halvern::Testing;

TEST(SerializableObject, MissingKeysWarnInRegistrationOrderAndKeepDefaults)
{
    Everything object;
    LogCapture capture(1);
    JsonDocument json = ParseJson("{\"unknown\": 5}");
    object.Deserialize(json);

    // A fresh object supplies the expected values, so these checks keep holding when a default in
    // Everything.h changes.
    const Everything defaults;
    EXPECT_EQ(object.speed, defaults.speed);
    EXPECT_EQ(object.label, defaults.label);
    EXPECT_EQ(object.align, defaults.align);
    std::string expected = "Reading through \"Everything\"...\n";
    for (const char* key : {"speed", "visible", "count", "flags", "label", "offset", "colour", "cell", "weights", "ids",
                            "names", "filter", "align"})
        expected += std::string("Failed to find member: \"") + key + "\"!\n";
    std::string text = capture.Text();
    // Strip the "File(line): " prefixes.
    std::string messages;
    // Each line must contain "): " and end in a newline. For "F.cpp(12): Hi\n", colon is 8 and end
    // is 13, so the copy starts at 11 and takes 3 characters: "Hi" and its newline.
    for (std::size_t start = 0; start < text.size();)
    {
        const std::size_t end = text.find('\n', start);
        const std::size_t colon = text.find("): ", start);
        messages += text.substr(colon + 3, end + 1 - colon - 3);
        start = end + 1;
    }
    EXPECT_EQ(messages, expected);
    EXPECT_NE(text.find("SerializableObject.cpp("), std::string::npos);
}

TEST(SerializableObject, ReadsKnownKeysFirstOccurrenceAndIgnoresTheRest)
{
    Everything object;
    LogCapture capture(1);
    object.Deserialize(ParseJson(R"({"count": 11, "extra": [1, 2], "count": 12, "label": "hi"})"));
    // count appears twice, as 11 and then 12; the first one is taken.
    EXPECT_EQ(object.count, 11);
    EXPECT_EQ(object.label, "hi");
    const std::string text = capture.Text();
    EXPECT_NE(text.find("Reading through \"count\"...\n"), std::string::npos);
    // Keys without a field are skipped silently, so "extra" must not show up in the log.
    EXPECT_EQ(text.find("extra"), std::string::npos);
}

TEST(SerializableObject, AFailingFieldStopsTheReadAfterTheEarlierFields)
{
    Everything object;
    LogCapture capture(3);
    // speed and visible come before count in registration order and keep their new values, as
    // nothing is rolled back. The throw at count means that flags is not reached and stays 7
    // instead of becoming 99.
    const std::string thrown = ThrownText(
        [&] { object.Deserialize(ParseJson(R"({"speed": 4.0, "visible": false, "count": "three", "flags": 99})")); });
    EXPECT_EQ(thrown, "There was a serialized mismatch between a int and kStringType.");
    EXPECT_EQ(object.speed, 4.0f);
    EXPECT_FALSE(object.visible);
    EXPECT_EQ(object.count, -3);
    EXPECT_EQ(object.flags, 7u);
}

TEST(SerializableObject, ValuesOtherThanObjectsReadAsEmpty)
{
    LogCapture capture(2);
    // Any other kind of value acts like an object without members: nothing is thrown, the defaults
    // stay, and the keys are reported as missing.
    for (const char* json : {"null", "5", "\"x\"", "[1, 2]", "true"})
    {
        Everything object;
        object.Deserialize(ParseJson(json));
        EXPECT_EQ(object.count, -3);
    }
    EXPECT_NE(capture.Text().find("Failed to find member: \"align\"!"), std::string::npos);
}

TEST(SerializableObject, WithoutFieldsOnlyTheObjectLineIsLogged)
{
    struct Empty : SerializableObject
    {
        Empty() : SerializableObject("Empty") {}
    } object;
    LogCapture capture(0);
    object.Deserialize(ParseJson(R"({"a": 1})"));
    const std::string text = capture.Text();
    EXPECT_NE(text.find("): Reading through \"Empty\"...\n"), std::string::npos);
    // One newline means one line: the unknown key "a" adds nothing to the log.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST(SerializableObject, CopyHasTheNameButOwnIdentityAndFields)
{
    struct Bare : SerializableObject
    {
        Bare() : SerializableObject("Bare") { AddField("n", &n); }
        // Leaves out AddField on purpose of the test, so the copy shows exactly what the base copy
        // constructor carries over.
        Bare(const Bare& other) : SerializableObject(other) {}
        int n = 0;
    } source;
    // Any non-null parent would do; the object itself is at hand. The copy must start without a
    // parent, without events and with a new id.
    source.parent = &source;
    source.listenedEvents.push_back("Tick");
    const Bare copy(source);
    EXPECT_EQ(copy.GetName(), "Bare");
    EXPECT_NE(copy.GetId(), source.GetId());
    EXPECT_EQ(copy.parent, nullptr);
    EXPECT_TRUE(copy.listenedEvents.empty());
    EXPECT_TRUE(copy.fields.empty());
}

TEST(SerializableObject, SerializeWritesEveryFieldInOrderAndReadsBackTheSame)
{
    Everything source;
    source.speed = -2.25f;
    source.visible = false;
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    // Together with the largest unsigned value below, it tests both ends of the integer range.
    source.count = -2147483647 - 1;
    source.flags = 4294967295u;
    source.label = "He said \"hi\"";
    source.offset[0] = 3.5f;
    source.colour[2] = 0.125f;
    source.cell[1] = -7;
    // An empty list has to replace the default {0.5f} on reading, not leave it in place.
    source.weights = {};
    source.ids = {5, -6, 7};
    source.names = {"x", "", "z"};
    source.filter = TRILINEAR;
    source.align = Align::Align_Top_Left;

    JsonDocument document;
    JsonValue target(rapidjson::kObjectType);
    source.Serialize(target, document.GetAllocator());

    ASSERT_EQ(target.MemberCount(), source.fields.size());
    // Walks the fields alongside the members, so names and order are checked together.
    int i = 0;
    for (const auto& member : target.GetObject())
        EXPECT_EQ(member.name.GetString(), source.fields[i++]->name);
    EXPECT_STREQ(target["filter"].GetString(), "TRILINEAR");
    EXPECT_STREQ(target["align"].GetString(), "Align_Top_Left");
    // Floats are stored as doubles, which hold each float exactly, so the values read back can be
    // compared with ==.
    EXPECT_TRUE(target["speed"].IsDouble());
    EXPECT_TRUE(target["count"].IsInt());

    LogCapture capture(3);
    Everything read;
    read.Deserialize(target);
    EXPECT_EQ(read.speed, source.speed);
    EXPECT_EQ(read.visible, source.visible);
    EXPECT_EQ(read.count, source.count);
    EXPECT_EQ(read.flags, source.flags);
    EXPECT_EQ(read.label, source.label);
    EXPECT_EQ(read.offset[0], 3.5f);
    EXPECT_EQ(read.offset[1], source.offset[1]);
    EXPECT_EQ(read.colour[2], 0.125f);
    EXPECT_EQ(read.cell[1], -7);
    EXPECT_EQ(read.weights, source.weights);
    EXPECT_EQ(read.ids, source.ids);
    EXPECT_EQ(read.names, source.names);
    EXPECT_EQ(read.filter, TRILINEAR);
    EXPECT_EQ(read.align, Align::Align_Top_Left);
    // An empty log shows that no error was reported during the read.
    EXPECT_EQ(capture.Text(), "");
}

TEST(SerializableObject, SerializeAppendsWithoutClearing)
{
    Everything object;
    JsonDocument document;
    JsonValue target(rapidjson::kObjectType);
    target.AddMember("speed", 9, document.GetAllocator());
    object.Serialize(target, document.GetAllocator());
    // Everything has 13 fields, so the target ends with 14 members, two of them named "speed".
    // Lookup by name returns the first, the 9 that was there before.
    EXPECT_EQ(target.MemberCount(), object.fields.size() + 1);
    EXPECT_EQ(target["speed"].GetInt(), 9) << "the earlier member comes first";
}

TEST(SerializableObject, ArrayOverloadsSkipANullArray)
{
    struct Arrays : SerializableObject
    {
        Arrays() : SerializableObject("Arrays")
        {
            // The casts pick the overload, as a bare nullptr would fit both float* and int*. A
            // null array adds no field at all, whatever length is given.
            AddField("f", static_cast<float*>(nullptr), 2);
            AddField("i", static_cast<int*>(nullptr), 2);
        }
    } object;
    EXPECT_TRUE(object.fields.empty());
}
