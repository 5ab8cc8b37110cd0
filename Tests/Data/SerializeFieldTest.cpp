/*
 * Feeds JSON text to the fields of an Everything object and checks which values they take, the
 * exact text thrown for the rest, and what the members hold afterwards. Most tests go through
 * ReadInto, which finds a field by name and hands back the thrown text, to be compared with a
 * literal report or one built by Mismatch. Image turns a whole object into text so that two
 * objects can be compared. Some tests reach fields by index instead, so they depend on the order
 * in which Everything registers them.
 */
#include "Capture.h"
#include "DataFiles.h"
#include "Everything.h"
#include "SerializeArray.h"
#include "SerializeSimple.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// Reads `json` into the field under `key` of a fresh object; the thrown text, empty on success.
std::string ReadInto(Everything& object, const std::string& key, const std::string& json)
{
    JsonDocument document = ParseJson(json);
    for (SerializeField* field : object.fields)
        if (field->name == key)
            return ThrownText([&] { field->Read(document); });
    // ADD_FAILURE marks the test as failed but lets it run on, so a text is still returned; it is
    // not empty, so it can't pass for a successful read.
    ADD_FAILURE() << "no field " << key;
    return "no field";
}

// Every member of the object as JSON text.
std::string Image(Everything& object)
{
    // Lends its allocator to the tree under target. It is declared first so that it outlives
    // target, whose nodes live in that allocator.
    JsonDocument document;
    JsonValue target(rapidjson::kObjectType);
    object.Serialize(target, document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    target.Accept(writer);
    return buffer.GetString();
}

// The article is fixed, so an int field gives "between a int and kNumberType"; the literal reports
// in the tables below have the same form.
std::string Mismatch(const std::string& expected, const std::string& found)
{
    return "There was a serialized mismatch between a " + expected + " and " + found + ".";
}
} // namespace

// Every field kind against every kind of JSON value: what is accepted, and the
// exact report for what is not.
TEST(SerializeField, EachKindAcceptsOnlyItsOwnJsonType)
{
    // One row per field. ReadInto looks the key up among the registered names, so a misspelt key
    // fails the test.
    struct Kind
    {
        const char* key;
        const char* expected; // the type named in a mismatch
        // For an array field this must be a sample that the field accepts, so its length matters:
        // offset needs two numbers and colour four. For a scalar it is one more value to refuse.
        const char* array;    // this kind's array sample
        const char* string;   // this kind's string sample
        // Holds names from Sample::kind, not the type names used in reports.
        std::vector<std::string> accepts;
    };
    // Numbers are split by how they are written: speed takes 7.5 and refuses 7, while count and
    // flags do the reverse. A bool needs two entries because JSON types false and true separately.
    // The thirteen rows meet eight samples each, which makes 104 reads.
    const std::vector<Kind> kinds = {
        {"speed", "float", "[1.0]", "\"x\"", {"real"}},
        {"visible", "bool", "[true]", "\"x\"", {"false", "true"}},
        {"count", "int", "[1]", "\"x\"", {"integer"}},
        {"flags", "unsigned int", "[1]", "\"x\"", {"integer"}},
        {"label", "kStringType", "[\"x\"]", "\"x\"", {"string"}},
        {"offset", "kArrayType", "[1.0, 2.0]", "\"x\"", {"array"}},
        {"colour", "kArrayType", "[1.0, 2.0, 3.0, 4.0]", "\"x\"", {"array"}},
        {"cell", "kArrayType", "[1, 2]", "\"x\"", {"array"}},
        {"weights", "kArrayType", "[1.0]", "\"x\"", {"array"}},
        {"ids", "kArrayType", "[1]", "\"x\"", {"array"}},
        {"names", "kArrayType", "[\"x\"]", "\"x\"", {"array"}},
        {"filter", "kStringType", "[\"NONE\"]", "\"NONE\"", {"string"}},
        {"align", "kStringType", "[\"Align_Top\"]", "\"Align_Top\"", {"string"}},
    };
    // The kind selects the JSON text, and found is the type name a report gives for it. Integer
    // and real share kNumberType, so a float refusing 7 reports "a float and kNumberType".
    struct Sample
    {
        std::string kind;
        std::string found;
    };
    const std::vector<Sample> samples = {{"null", "kNullType"},      {"false", "kFalseType"}, {"true", "kTrueType"},
                                         {"object", "kObjectType"},  {"array", "kArrayType"}, {"string", "kStringType"},
                                         {"integer", "kNumberType"}, {"real", "kNumberType"}};

    LogCapture capture(3);
    for (const Kind& kind : kinds)
    {
        for (const Sample& sample : samples)
        {
            // Array and string take the row's own sample; the other texts are the same for each
            // field. The last branch stands for "real", so a new sample kind without a branch here
            // would be read as 7.5.
            std::string json = sample.kind == "null"      ? "null"
                               : sample.kind == "false"   ? "false"
                               : sample.kind == "true"    ? "true"
                               : sample.kind == "object"  ? "{}"
                               : sample.kind == "array"   ? kind.array
                               : sample.kind == "string"  ? kind.string
                               : sample.kind == "integer" ? "7"
                                                          : "7.5";
            Everything object;
            const std::string thrown = ReadInto(object, kind.key, json);
            const bool accepted =
                std::find(kind.accepts.begin(), kind.accepts.end(), sample.kind) != kind.accepts.end();
            // The checks below compare bare texts, so this trace is what tells which field and
            // value failed.
            SCOPED_TRACE(std::string(kind.key) + " given " + json);
            if (accepted)
                EXPECT_EQ(thrown, "");
            else
                EXPECT_EQ(thrown, Mismatch(kind.expected, sample.found));
        }
    }
}

// Bounds and literal forms of the scalars, and the elements of arrays and vectors:
// a value outside the rules is reported like a wrongly typed value, and nothing is stored.
TEST(SerializeField, ValuesOutsideAKindsRulesAreRejectedAndStoreNothing)
{
    // Limits are tried from both sides: 3.4028234e38 still fits a float and 1e39 does not;
    // 2147483647 fits an int and 2147483648 does not. For offset, an element that is no number is
    // reported against kNumberType, while a number out of range is reported against float. Each
    // element of cell is reported against int either way.
    const struct
    {
        const char* key;
        const char* json;
        const char* thrown; // empty when read
    } cases[] = {
        {"speed", "2", "There was a serialized mismatch between a float and kNumberType."},
        {"speed", "1e39", "There was a serialized mismatch between a float and kNumberType."},
        {"speed", "-1e39", "There was a serialized mismatch between a float and kNumberType."},
        {"speed", "2.0", ""},
        {"speed", "2e0", ""},
        {"speed", "-0.5", ""},
        {"speed", "3.4028234e38", ""},
        {"speed", "18446744073709551616", ""}, // beyond 64 bits: kept as a real number
        {"count", "3.0", "There was a serialized mismatch between a int and kNumberType."},
        {"count", "-2147483648", ""},
        {"count", "2147483647", ""},
        {"count", "2147483648", "There was a serialized mismatch between a int and kNumberType."},
        {"count", "-2147483649", "There was a serialized mismatch between a int and kNumberType."},
        {"count", "1e2", "There was a serialized mismatch between a int and kNumberType."},
        {"flags", "-1", "There was a serialized mismatch between a unsigned int and kNumberType."},
        {"flags", "4294967296", "There was a serialized mismatch between a unsigned int and kNumberType."},
        {"flags", "4294967295", ""},
        {"flags", "0", ""},
        {"visible", "0", "There was a serialized mismatch between a bool and kNumberType."},
        {"visible", "\"true\"", "There was a serialized mismatch between a bool and kStringType."},
        {"visible", "null", "There was a serialized mismatch between a bool and kNullType."},
        {"offset", "[3.0, \"x\"]", "There was a serialized mismatch between a kNumberType and kStringType."},
        {"offset", "[3.0, 1e39]", "There was a serialized mismatch between a float and kNumberType."},
        {"colour", "[1.0, 2.0, 3.0, null]", "There was a serialized mismatch between a kNumberType and kNullType."},
        {"cell", "[3, 4.5]", "There was a serialized mismatch between a int and kNumberType."},
        {"cell", "[3, 2147483648]", "There was a serialized mismatch between a int and kNumberType."},
        {"cell", "[[3], 4]", "There was a serialized mismatch between a int and kArrayType."},
        {"weights", "[1.0, {}]", "There was a serialized mismatch between a kNumberType and kObjectType."},
        {"ids", "[1, 2.0]", "There was a serialized mismatch between a int and kNumberType."},
        {"names", "[\"a\", 5]", "There was a serialized mismatch between a kStringType and kNumberType."},
    };
    LogCapture capture(3);
    // Nothing is read into this one, so its image shows the defaults. Comparing whole images also
    // covers the other members and the elements that come before the refused one.
    Everything untouched;
    for (const auto& c : cases)
    {
        Everything object;
        EXPECT_EQ(ReadInto(object, c.key, c.json), c.thrown) << c.key << " given " << c.json;
        // An empty text marks a row that is read successfully; its member may change, so the
        // images are not compared.
        if (*c.thrown)
        {
            EXPECT_EQ(Image(object), Image(untouched)) << c.key << " given " << c.json;
        }
    }

    Everything object;
    ReadInto(object, "speed", "-0.5");
    EXPECT_EQ(object.speed, -0.5f);
    ReadInto(object, "speed", "2e0");
    EXPECT_EQ(object.speed, 2.0f);
    ReadInto(object, "count", "-2147483648");
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(object.count, -2147483647 - 1);
    ReadInto(object, "flags", "4294967295");
    EXPECT_EQ(object.flags, 4294967295u);
    ReadInto(object, "visible", "false");
    EXPECT_FALSE(object.visible);
}

TEST(SerializeField, FailedReadLogsTheTextAndKeepsTheMember)
{
    Everything object;
    LogCapture capture(0);
    EXPECT_EQ(ReadInto(object, "speed", "2"), Mismatch("float", "kNumberType"));
    EXPECT_EQ(object.speed, 1.5f);
    // The file name and the message are searched for separately, so the number between the
    // parentheses can change without breaking the test.
    EXPECT_NE(capture.Text().find("SerializeField.cpp("), std::string::npos);
    EXPECT_NE(capture.Text().find("): There was a serialized mismatch between a float and kNumberType.\n"),
              std::string::npos);
}

TEST(SerializeField, StringsAreCutAtAnEscapedNul)
{
    Everything object;
    EXPECT_EQ(ReadInto(object, "label", "\"ab\\u0000cd\""), "");
    EXPECT_EQ(object.label, "ab");
    EXPECT_EQ(ReadInto(object, "names", "[\"x\\u0000y\", \"\"]"), "");
    EXPECT_EQ(object.names, (std::vector<std::string>{"x", ""}));
}

TEST(SerializeField, FixedArraysReadTheirCountAndRejectShortOnes)
{
    LogCapture capture(0);
    Everything object;
    // The third element is surplus and ignored. Whole numbers pass as float elements, although the
    // speed field refuses a bare 2.
    EXPECT_EQ(ReadInto(object, "offset", "[1, 2.5, 7]"), "");
    EXPECT_EQ(object.offset[0], 1.0f);
    EXPECT_EQ(object.offset[1], 2.5f);

    // The number in the report is the length of the input, here 1. The 9.0 must not reach
    // offset[0], which is checked below against the 1.0 of the first read.
    EXPECT_EQ(ReadInto(object, "offset", "[9.0]"),
              "The size of the input array is smaller than the serialized one ( 1).");
    EXPECT_NE(capture.Text().find("SerializeArray.cpp("), std::string::npos);
    EXPECT_EQ(ReadInto(object, "colour", "[]"), "The size of the input array is smaller than the serialized one ( 0).");
    EXPECT_EQ(ReadInto(object, "offset", "{}"), Mismatch("kArrayType", "kObjectType"));
    EXPECT_EQ(object.offset[0], 1.0f);
    EXPECT_EQ(object.offset[1], 2.5f);

    EXPECT_EQ(ReadInto(object, "cell", "[-8, 9]"), "");
    EXPECT_EQ(object.cell[0], -8);
    EXPECT_EQ(object.cell[1], 9);
}

TEST(SerializeField, VectorsTakeAnyLengthAndAreReplacedOnEachRead)
{
    Everything object;
    EXPECT_EQ(ReadInto(object, "weights", "[1, 2.5, -3e2]"), "");
    EXPECT_EQ(object.weights, (std::vector<float>{1.0f, 2.5f, -300.0f}));
    // The same member goes from three elements to one, which shows that a read replaces the old
    // contents and does not append.
    EXPECT_EQ(ReadInto(object, "weights", "[4.0]"), "");
    EXPECT_EQ(object.weights, std::vector<float>{4.0f});
    EXPECT_EQ(ReadInto(object, "ids", "[]"), "");
    EXPECT_TRUE(object.ids.empty());
    EXPECT_EQ(ReadInto(object, "names", "[\"x\", \"y\"]"), "");
    EXPECT_EQ(object.names, (std::vector<std::string>{"x", "y"}));
}

TEST(SerializeField, ImagesFollowTheMember)
{
    Everything object;
    JsonValue& speed = object.fields[0]->GetValue();
    EXPECT_TRUE(speed.IsDouble());
    EXPECT_EQ(speed.GetDouble(), 1.5);
    // The member is written directly, so the next GetValue has to take the number from it again
    // and not from the earlier image.
    object.speed = 3.0f;
    EXPECT_EQ(object.fields[0]->GetValue().GetDouble(), 3.0);

    // A bool field's registered type is the value's own.
    EXPECT_EQ(object.fields[1]->type, rapidjson::kTrueType);
    EXPECT_EQ(object.fields[2]->GetValue().GetInt(), -3);
    EXPECT_EQ(object.fields[3]->GetValue().GetUint(), 7u);

    // The cast is unchecked: index 5 must remain the offset field, or this pointer has the wrong
    // type.
    auto* offset = static_cast<SerializeArray<float>*>(object.fields[5]);
    EXPECT_EQ(offset->count, 2u);
    // ASSERT ends the test here on a wrong size, since the lines below index the elements.
    ASSERT_EQ(offset->value.Size(), 2u);
    // Looks at the stored image before GetValue has been called on it; the next line calls
    // GetValue and finds the member's -0.5. The order of these two checks matters.
    EXPECT_EQ(offset->value[0].GetDouble(), 0.0) << "zeros until first refreshed";
    EXPECT_EQ(offset->GetValue()[1].GetDouble(), -0.5);
    EXPECT_EQ(object.fields[7]->GetValue()[1].GetInt(), 5);
}

TEST(SerializeField, KindsWithoutOwnValueAccessReportAndThrow)
{
    LogCapture capture(3);
    Everything object;
    const JsonValue text("x");
    for (int index : {4, 8, 9, 10, 11, 12}) // string, vectors, enumerations
    {
        SerializeField* field = object.fields[index];
        // The two reports differ at the end: this one closes with a space after the full stop, the
        // one for GetValue does not.
        EXPECT_EQ(ThrownText([&] { field->SetValue(text); }),
                  "Failed to set the value for the field: \"" + field->name + "\". ");
        EXPECT_EQ(ThrownText([&] { field->GetValue(); }),
                  "Failed to get the value for the field: \"" + field->name + "\".");
    }
    EXPECT_EQ(object.label, "none");
    EXPECT_NE(capture.Text().find("Failed to set the value for the field: \"label\". \n"), std::string::npos);
}

TEST(SerializeField, JsonTypeNames)
{
    // The order is that of RapidJSON's Type enumeration, from kNullType as 0 to kNumberType as 6;
    // the checks after the loop try one value beyond each end.
    const char* names[] = {"kNullType",  "kFalseType",  "kTrueType",  "kObjectType",
                           "kArrayType", "kStringType", "kNumberType"};
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(JsonTypeName(i), names[i]);
    EXPECT_STREQ(JsonTypeName(7), "Unknown");
    EXPECT_STREQ(JsonTypeName(-1), "Unknown");
}

// RapidJSON's own checks throw, so a value used as the wrong type can never abort the program.
TEST(SerializeField, JsonMisuseThrowsInsteadOfAborting)
{
    JsonValue text("x");
    EXPECT_THROW(text.GetInt(), std::runtime_error);
    EXPECT_THROW(text.Size(), std::runtime_error);
    const JsonValue empty(rapidjson::kArrayType);
    EXPECT_THROW(empty[0], std::runtime_error);
}
