// Data files are written by people: whatever a file holds, reading it ends in
// success with the values the file holds, or in a logged std::runtime_error.

#include "Capture.h"
#include "DataFiles.h"
#include "Everything.h"
#include "Parser.h"
#include "ParticleManager.h"
#include "ParticlePattern.h"
#include "ResourceManager.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <regex>
#include <set>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
const char* kFixture = "Tests/Data/Fixtures/Everything.json";

struct Settings : SerializableObject
{
    Settings() : SerializableObject("LaunchSettings") { AddField("initGameState", &initGameState); }
    std::string initGameState = "unset";
};

// Whether a value the object wrote back matches what the file held under its key.
bool Same(const JsonValue& file, const JsonValue& written, bool fixedLength)
{
    switch (written.GetType())
    {
    case rapidjson::kNumberType:
        if (!file.IsNumber())
            return false;
        return written.IsDouble() ? float(file.GetDouble()) == float(written.GetDouble())
                                  : file.GetDouble() == written.GetDouble();
    case rapidjson::kTrueType:
    case rapidjson::kFalseType: return file.IsBool() && file.GetBool() == written.GetBool();
    case rapidjson::kStringType: return file.IsString() && std::strcmp(file.GetString(), written.GetString()) == 0;
    case rapidjson::kArrayType:
        if (!file.IsArray() || file.Size() < written.Size() || (!fixedLength && file.Size() != written.Size()))
            return false;
        for (rapidjson::SizeType i = 0; i < written.Size(); ++i)
            if (!Same(file[i], written[i], fixedLength))
                return false;
        return true;
    default: return false;
    }
}

struct Outcome
{
    int read = 0;
    int failed = 0;
};

// The keys of fixed arrays, which may be given longer in a file than they are read.
const std::set<std::string> kFixedArrays = {"offset", "colour", "cell"};

// Reads `text` as a file into a fresh `T` and checks the outcome against an
// independent parse of the same text. The error it failed with; empty when it was read.
template <typename T>
std::string ReadAndCheck(const std::string& text, Outcome& outcome, const std::set<std::string>& fixed = kFixedArrays)
{
    SCOPED_TRACE(text);
    const std::string path = WriteDataFile("bad_input.json", text);
    T object;
    LogCapture capture(3);
    try
    {
        Parser parser(path);
        Parser::Read(&object, parser.root);
    }
    catch (const std::runtime_error& e)
    {
        ++outcome.failed;
        // Logged as thrown, though the log may go on to say where.
        EXPECT_NE(capture.Text().find(std::string("): ") + e.what()), std::string::npos) << e.what();
        return e.what();
    }
    ++outcome.read;

    EXPECT_EQ(text.find('\0'), std::string::npos);
    JsonDocument file;
    file.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(text.data(), text.size());
    EXPECT_FALSE(file.HasParseError());
    if (file.HasParseError() || !file.IsObject() || !file.HasMember(object.GetName().c_str()))
    {
        ADD_FAILURE() << "read without its object";
        return "";
    }
    const JsonValue& members = file[object.GetName().c_str()];

    JsonDocument written;
    JsonValue values(rapidjson::kObjectType), defaults(rapidjson::kObjectType);
    object.Serialize(values, written.GetAllocator());
    T fresh;
    fresh.Serialize(defaults, written.GetAllocator());
    for (SerializeField* field : object.fields)
    {
        const JsonValue& value = values[field->name.c_str()];
        const bool present = members.IsObject() && members.HasMember(field->name.c_str());
        if (present)
            EXPECT_TRUE(Same(members[field->name.c_str()], value, fixed.count(field->name) > 0)) << field->name;
        else
            EXPECT_EQ(value, defaults[field->name.c_str()]) << field->name << " keeps its default";
    }
    return "";
}

// Copies of `text` with one to three bytes changed, deleted or inserted, or a
// value swapped for one of another kind, which keeps the file well-formed.
std::vector<std::string> Mutations(const std::string& text, int copies)
{
    std::mt19937 rng(20240611);
    const std::string telling = "{}[]:,\"\\/*-+.eE0123456789 \n\ttrufalsn";
    const char* values[] = {"\"x\"", "\"\"",  "1.5",     "7",  "-1",   "0",          "null",       "true",
                            "[]",    "[1.5]", "[\"a\"]", "{}", "1e39", "4294967296", "2147483648", "\"TRILINEAR\""};
    // Group 1 holds a key.
    const std::regex token(R"(("(?:[^"\\]|\\.)*"\s*:)|"(?:[^"\\]|\\.)*"|-?[0-9][0-9.eE+-]*|true|false|null)");
    std::vector<std::string> result;
    for (int copy = 0; copy < copies; ++copy)
    {
        std::string mutated = text;
        const int edits = 1 + int(rng() % 3);
        for (int edit = 0; edit < edits; ++edit)
        {
            const std::size_t at = rng() % (mutated.size() + 1);
            const char byte = rng() % 4 == 0 ? char(rng() % 256) : telling[rng() % telling.size()];
            switch (rng() % 4)
            {
            case 0:
                if (at < mutated.size())
                    mutated[at] = byte;
                break;
            case 1:
                if (at < mutated.size())
                    mutated.erase(at, 1);
                break;
            case 2: mutated.insert(at, 1, byte); break;
            default: {
                // Tokens from the start, so strings are matched whole; keys are skipped.
                std::vector<std::pair<std::size_t, std::size_t>> found;
                for (auto it = std::sregex_iterator(mutated.begin(), mutated.end(), token);
                     it != std::sregex_iterator(); ++it)
                    if (it->length(1) == 0)
                        found.emplace_back(it->position(0), it->length(0));
                if (!found.empty())
                {
                    const auto [position, length] = found[rng() % found.size()];
                    mutated.replace(position, length, values[rng() % std::size(values)]);
                }
            }
            }
        }
        result.push_back(mutated);
    }
    return result;
}
} // namespace

TEST(BadInput, TheFixtureReadsWhole)
{
    LogCapture capture(2);
    Everything object;
    Parser parser(kFixture);
    Parser::Read(&object, parser.root);
    EXPECT_EQ(object.flags, 4000000000u);
    EXPECT_EQ(object.label, "Caf\xc3\xa9 \"quoted\" \\ path\\to");
    EXPECT_EQ(object.colour[3], 1e-3f);
    EXPECT_EQ(object.weights, (std::vector<float>{0.1f, 2.0f, -350.0f}));
    EXPECT_EQ(object.names, (std::vector<std::string>{"Knight", "", "Rook"}));
    EXPECT_EQ(object.align, Align::Align_Top_Right);
    EXPECT_EQ(capture.Text(), "");
}

TEST(BadInput, EveryPrefixOfADataFile)
{
    for (const char* path : {kFixture, "Assets/Launch.settings"})
    {
        const std::string text = ReadFile(path);
        ASSERT_FALSE(text.empty()) << path;
        Outcome outcome;
        for (std::size_t length = 0; length <= text.size(); ++length)
        {
            if (std::string(path) == kFixture)
                ReadAndCheck<Everything>(text.substr(0, length), outcome);
            else
                ReadAndCheck<Settings>(text.substr(0, length), outcome);
        }
        EXPECT_GE(outcome.read, 1) << "the whole file reads";
    }
}

TEST(BadInput, ChangedDeletedAndInsertedBytes)
{
    Outcome outcome;
    for (const std::string& text : Mutations(ReadFile(kFixture), 400))
        ReadAndCheck<Everything>(text, outcome);
    // Both ways out are taken, so the checks above ran on each.
    EXPECT_GT(outcome.read, 20);
    EXPECT_GT(outcome.failed, 20);
}

// Particle patterns through the manager that loads them: a file that reads gives
// a pattern of its values, any other gives the reader's logged error, the
// manager's warning and no pattern.
TEST(BadInput, ParticlePatternFiles)
{
    const std::set<std::string> arrays = {"Color1", "Color2", "Offset", "Scale1", "Scale2", "SpawnAreaSize"};
    const std::filesystem::path root = std::filesystem::current_path();
    std::vector<std::string> texts;
    const std::string sparks = ReadFile("Assets/ParticlePatterns/Sparks.ptn");
    ASSERT_FALSE(sparks.empty());
    for (std::size_t length = 0; length <= sparks.size(); length += 3)
        texts.push_back(sparks.substr(0, length));
    for (const char* name : {"Sparks", "Embers", "Burst", "Trail", "EngineTrail"})
    {
        const std::string text = ReadFile(std::string("Assets/ParticlePatterns/") + name + ".ptn");
        ASSERT_FALSE(text.empty()) << name;
        texts.push_back(text);
        for (const std::string& mutated : Mutations(text, 150))
            texts.push_back(mutated);
    }

    Outcome outcome;
    for (const std::string& text : texts)
    {
        const std::string error = ReadAndCheck<ParticlePattern>(text, outcome, arrays);
        const bool reads = error.empty();
        SCOPED_TRACE(text);
        WriteDataFile("Assets/ParticlePatterns/Fuzz.ptn", text);
        std::filesystem::current_path(TestFolder());
        LogCapture capture(2);
        ParticleManager manager;
        ParticlePattern* pattern = manager.GetPattern("Fuzz");
        std::filesystem::current_path(root);
        const std::string log = capture.Text();
        const bool warned =
            log.find("EXCEPTION: Tried to read a particle pattern file that isn't available.") != std::string::npos;
        EXPECT_EQ(pattern != nullptr, reads);
        EXPECT_EQ(warned, !reads) << log;
        if (!reads)
        {
            // The same error, naming the pattern's file.
            std::string expected = error;
            const std::string readPath = TestFolder() + "bad_input.json";
            if (const std::size_t at = expected.find(readPath); at != std::string::npos)
                expected.replace(at, readPath.size(), "Assets/ParticlePatterns/Fuzz.ptn");
            EXPECT_NE(log.find("): " + expected), std::string::npos) << log;
            // A field of the wrong type is named, with its file.
            if (error.rfind("There was a serialized mismatch", 0) == 0)
            {
                EXPECT_NE(log.find(expected + " Key \""), std::string::npos) << log;
                EXPECT_NE(log.find("\" in \"Assets/ParticlePatterns/Fuzz.ptn\".\n"), std::string::npos) << log;
            }
        }
        else if (pattern != nullptr)
        {
            EXPECT_NE(pattern->behaviors.movement, nullptr);
        }
    }
    ResourceManager::GetInstance()->Shutdown();
    EXPECT_GT(outcome.read, 50);
    EXPECT_GT(outcome.failed, 50);
}
