/*
 * Checks which texts Parser accepts, how it finds an object in them and what it throws and logs
 * otherwise. Most tests go through ReadSettings, which writes the text to a file, constructs a
 * Parser on it and reads a Settings object from the parser's root. Failures fall into stages with
 * their own messages: the file cannot be opened, no root object is found, the named object is
 * missing, or a field has the wrong type.
 */
#include "Parser.h"
#include "Capture.h"
#include "DataFiles.h"
#include "Everything.h"

#include <gtest/gtest.h>

using namespace Halvern;
using namespace Halvern::Testing;
using namespace std::string_literals;

namespace
{
// The name passed to the base is the key that Parser::Read looks up in the root, so the test texts
// wrap their content in "LaunchSettings".
struct Settings : SerializableObject
{
    Settings() : SerializableObject("LaunchSettings") { AddField("initGameState", &initGameState); }
    std::string initGameState;
};

// Logged for malformed text only. The thrown message is the same for malformed text and for a root
// of the wrong type, so this line is what tells the two apart.
const char* kParseLine = "Failed to parse through the file: \"";

// Parses `text` as a file and reads Settings from it; the thrown text, empty on success.
std::string ReadSettings(const std::string& text, Settings& settings, std::string& log)
{
    const std::string path = WriteDataFile("parser_case.settings", text);
    LogCapture capture(2);
    // Parser construction and Read share one guarded call, so a throw from either ends up in the
    // result. Because ThrownText catches it, the log is still collected afterwards.
    const std::string thrown = ThrownText([&] {
        Parser parser(path);
        Parser::Read(&settings, parser.root, parser.path);
    });
    log = capture.Text();
    return thrown;
}
} // namespace

TEST(Parser, TheDataFileDialect)
{
    const std::string comments = "// first\n{ \"LaunchSettings\": { \"initGameState\": \"Menu\" } }\n/* last */";
    // Comments may stand anywhere between tokens, even on the last line without a newline, but an
    // unfinished comment fails. Text after the root object fails as well. The case with \0 needs
    // the s suffix: it keeps the NUL and what follows in the string, where a plain literal would
    // be cut there and parse.
    const struct
    {
        std::string text;
        bool parses;
    } cases[] = {
        {comments, true},
        {"/* a */ {/* b */\"LaunchSettings\" /* c */ : {\"initGameState\" : \"Menu\"} // d\n} // e", true},
        {"\t\r\n {\"LaunchSettings\": {\"initGameState\": \"Menu\"}}\r\n", true},
        {"{\"LaunchSettings\": {\"initGameState\": \"M\\u00e9nu\\ud83d\\ude00\"}}", true},
        {"{\"LaunchSettings\": {\"initGameState\": \"Menu\",}}", false}, // trailing comma
        {"{\"LaunchSettings\": {\"initGameState\": \"Menu\"},}", false},
        {"{\"LaunchSettings\": {\"initGameState\": [1,]}}", false},
        {"\xEF\xBB\xBF{\"LaunchSettings\": {\"initGameState\": \"Menu\"}}", false}, // byte-order mark
        {"{\"LaunchSettings\": {}} x", false},
        {"{\"LaunchSettings\": {}} {}", false},
        {"{\"LaunchSettings\": {}} /", false},
        {"{\"LaunchSettings\": {}} /* open", false},
        {"{\"LaunchSettings\": {}}\0 after a NUL"s, false},
        {"", false},
        {"  // only a comment\n", false},
        {"{'LaunchSettings': {}}", false},
        {"{LaunchSettings: {}}", false},
        {"{\"LaunchSettings\": {\"initGameState\": NaN}}", false},
        {"{\"LaunchSettings\": {\"initGameState\": Infinity}}", false},
        {"{\"LaunchSettings\": {\"initGameState\": \"a\tb\"}}", false}, // raw control character
        {"{\"LaunchSettings\": {\"initGameState\": \"\\x\"}}", false},
    };
    for (const auto& c : cases)
    {
        Settings settings;
        std::string log;
        const std::string thrown = ReadSettings(c.text, settings, log);
        SCOPED_TRACE(c.text);
        if (c.parses)
        {
            EXPECT_EQ(thrown, "");
            // The accepted texts hold either "Menu" or "M" followed by escapes, so the first
            // letter is what they share.
            EXPECT_EQ(settings.initGameState.substr(0, 1), "M");
        }
        else
        {
            EXPECT_EQ(thrown, "Failed to find the root object of: \"" + TestFolder() + "parser_case.settings\"");
            EXPECT_NE(log.find(kParseLine), std::string::npos);
            // The parse error is logged before the root error it leads to.
            EXPECT_LT(log.find(kParseLine), log.find("): Failed to find the root object of: "));
        }
    }
}

TEST(Parser, StringsKeepEscapesAndBytes)
{
    Settings settings;
    std::string log;
    ReadSettings("{\"LaunchSettings\": {\"initGameState\": \"M\\u00e9\\ud83d\\ude00\xff\"}}", settings, log);
    EXPECT_EQ(settings.initGameState, "M\xc3\xa9\xf0\x9f\x98\x80\xff");
}

TEST(Parser, TopLevelValuesOtherThanObjectsHaveNoRoot)
{
    for (const char* text : {"[]", "\"LaunchSettings\"", "5", "true", "false", "null"})
    {
        Settings settings;
        std::string log;
        EXPECT_EQ(ReadSettings(text, settings, log),
                  "Failed to find the root object of: \"" + TestFolder() + "parser_case.settings\"");
        // These texts are valid JSON, so no parse error may be logged even though the thrown
        // message is the same as for malformed text.
        EXPECT_EQ(log.find(kParseLine), std::string::npos) << text;
        EXPECT_NE(log.find("Parser.cpp("), std::string::npos);
    }
}

TEST(Parser, TheObjectIsFoundByItsExactName)
{
    Settings settings;
    std::string log;
    // "Launchsettings" differs only in the case of one letter and must not match.
    EXPECT_EQ(ReadSettings(R"({"Launchsettings": {"initGameState": "Menu"}, "Other": {}})", settings, log),
              "Failed to read : \"LaunchSettings\"!");
    EXPECT_NE(log.find("): Failed to read : \"LaunchSettings\"!\n"), std::string::npos);
    EXPECT_EQ(settings.initGameState, "");

    // With a duplicate key the first object wins.
    EXPECT_EQ(ReadSettings(R"({"LaunchSettings": {"initGameState": "First"},
                               "LaunchSettings": {"initGameState": "Second"}})",
                           settings, log),
              "");
    EXPECT_EQ(settings.initGameState, "First");

    // An object that is present but empty is no error; its missing key is only logged.
    EXPECT_EQ(ReadSettings(R"({"LaunchSettings": {}})", settings, log), "");
    EXPECT_NE(log.find("Failed to find member: \"initGameState\"!"), std::string::npos);
}

// A field of the wrong type throws the mismatch; the logged line names the key and the file.
TEST(Parser, FieldErrorsPassThrough)
{
    Settings settings;
    std::string log;
    EXPECT_EQ(ReadSettings(R"({"LaunchSettings": {"initGameState": 3}})", settings, log),
              "There was a serialized mismatch between a kStringType and kNumberType.");
    EXPECT_NE(log.find("): There was a serialized mismatch between a kStringType and kNumberType. Key "
                       "\"initGameState\" in \"" +
                       TestFolder() + "parser_case.settings\".\n"),
              std::string::npos)
        << log;
}

TEST(Parser, MissingFilesAndNullObjects)
{
    LogCapture capture(3);
    EXPECT_EQ(ThrownText([] { Parser parser("Assets\\NoSuchFolder\\None.json"); }),
              "Failed to load the file: \"Assets\\NoSuchFolder\\None.json\" for reading!");
    EXPECT_EQ(ThrownText([] { Parser parser(testing::TempDir()); }),
              "Failed to load the file: \"" + testing::TempDir() + "\" for reading!")
        << "a folder cannot be read";
    // The thrown text and the logged text differ for a null object, so both are checked.
    EXPECT_EQ(ThrownText([] { Parser::Read(nullptr, JsonValue(rapidjson::kObjectType)); }),
              "Failed to load a null exception");
    const std::string text = capture.Text();
    EXPECT_NE(text.find("): Failed to load the file: \"Assets\\NoSuchFolder\\None.json\" for reading!\n"),
              std::string::npos);
    EXPECT_NE(text.find("): Failed to load a null object.\n"), std::string::npos);
}

TEST(Parser, BackslashPathsOpenAndKeepTheirSpelling)
{
    WriteDataFile("Assets/Sub/backslash.settings", R"({"LaunchSettings": {"initGameState": "Menu"}})");
    // The file was written with forward slashes; the same file must open through backslashes, and
    // path must keep the spelling it was given, since messages quote it.
    const std::string path = TestFolder() + "Assets\\Sub\\backslash.settings";
    Parser parser(path);
    EXPECT_EQ(parser.path, path);
    Settings settings;
    LogCapture capture(3);
    Parser::Read(&settings, parser.root);
    EXPECT_EQ(settings.initGameState, "Menu");
    // After loading, the content is reached through root, and document is left as an object
    // without members.
    EXPECT_TRUE(parser.document.IsObject());
    EXPECT_EQ(parser.document.MemberCount(), 0u);
}

TEST(Parser, WriteModeStartsEmptyAndReadsNothing)
{
    // The same path throws when opened for reading. In write mode construction succeeds, so the
    // missing folder does not matter at this point.
    Parser parser("Assets\\NoSuchFolder\\None.json", Parser::Mode::Write);
    EXPECT_EQ(parser.mode, Parser::Mode::Write);
    EXPECT_TRUE(parser.document.IsObject());
    EXPECT_TRUE(parser.root.IsNull());
}

// Nesting as deep as the file is long must not exhaust the stack.
TEST(Parser, DeepNestingIsNoCrash)
{
    // 200000 balanced brackets parse successfully, so the failure comes from the field, which
    // expects a string and finds an array. This also exercises the release of such a deep value.
    const std::string deep =
        "{\"LaunchSettings\": {\"initGameState\": " + std::string(200000, '[') + std::string(200000, ']') + "}}";
    Settings settings;
    std::string log;
    EXPECT_EQ(ReadSettings(deep, settings, log),
              "There was a serialized mismatch between a kStringType and kArrayType.");
    // These brackets are never closed, so only the fact that something is thrown is checked.
    EXPECT_NE(ReadSettings(std::string(300000, '['), settings, log), "");
}
