/*
 * Tests how a shader's stage paths and source texts are read while there is no OpenGL context, so
 * program stays 0. The fixture tests fetch through the shared ResourceManager, whose Get loads the
 * resource; a failed load leaves Get as an exception and is also written to the log. The remaining
 * tests call Deserialize on a shader of their own or look up the stage names.
 */
#include "ShaderSource.h"
#include "Capture.h"
#include "DataFiles.h"
#include "ResourceManager.h"

#include <gtest/gtest.h>

using namespace Halvern;
using Halvern::Testing::LogCapture;
using Halvern::Testing::ReadFile;
using Halvern::Testing::ThrownText;

namespace
{
const std::string kFixtures = "Tests/Render/Fixtures/";

class ShaderSourceTest : public testing::Test
{
protected:
    // The manager is a singleton, so it is shut down after each test to keep a shader loaded by
    // one test from reaching the next.
    void TearDown() override { ResourceManager::GetInstance()->Shutdown(); }
    static ShaderSource* Get(const std::string& name)
    {
        return ResourceManager::GetInstance()->Get<ShaderSource>(kFixtures + name);
    }
};

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}
} // namespace

TEST_F(ShaderSourceTest, ReadsTheStageTextsWithoutOpenGL)
{
    LogCapture capture(1);
    ShaderSource* shader = Get("Default.hvs");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetName(), "Default");
    EXPECT_EQ(shader->program, 0u) << "nothing is compiled without OpenGL";
    ASSERT_EQ(shader->stages.size(), 2u);
    EXPECT_EQ(shader->stages[ShaderSource::VERTEX], kFixtures + "Default.vert");
    EXPECT_EQ(shader->stages[ShaderSource::FRAGMENT], kFixtures + "Default.frag");
    EXPECT_EQ(shader->sources[ShaderSource::VERTEX], ReadFile(kFixtures + "Default.vert"));
    EXPECT_EQ(shader->sources[ShaderSource::FRAGMENT], ReadFile(kFixtures + "Default.frag"));
    const std::string log = capture.Text();
    EXPECT_NE(log.find("Attempting to compile : " + Quoted(kFixtures + "Default.vert")), std::string::npos);
    EXPECT_NE(log.find("Attempting to compile : " + Quoted(kFixtures + "Default.frag")), std::string::npos);

    JsonDocument document;
    JsonValue written;
    shader->Serialize(written, document.GetAllocator());
    // The value starts out null; Serialize makes it an object with VERTEX first, and each member
    // holds the stage's path, not its source text.
    ASSERT_EQ(written.MemberCount(), 2u);
    EXPECT_STREQ(written.MemberBegin()->name.GetString(), "VERTEX");
    EXPECT_EQ(written["VERTEX"].GetString(), kFixtures + "Default.vert");
    EXPECT_EQ(written["FRAGMENT"].GetString(), kFixtures + "Default.frag");
}

TEST_F(ShaderSourceTest, StageEntriesThatAreNoStagesOnlyWarn)
{
    const struct
    {
        const char* file;
        const char* member;
        std::string error; // of Load, empty when it loads
    } cases[] = {
        {"ExtraMember.hvs", "GEOMETRY", ""},
        {"NumberStage.hvs", "FRAGMENT", "Attempted to load a shader with missing important shader stages."},
    };
    for (const auto& c : cases)
    {
        LogCapture capture(1);
        // A refused entry costs only a warning at first. The load fails later if a required stage
        // is then absent: refusing GEOMETRY leaves both stages in place, while refusing FRAGMENT
        // ends in the missing stages error.
        EXPECT_EQ(ThrownText([&] { Get(c.file); }), c.error) << c.file;
        EXPECT_NE(capture.Text().find("Failed to add the shader stage: \"" + std::string(c.member) + "\"!"),
                  std::string::npos)
            << c.file;
    }
    EXPECT_EQ(Get("ExtraMember.hvs")->stages.size(), 2u);
}

TEST_F(ShaderSourceTest, LoadFailuresNameTheirCause)
{
    const struct
    {
        const char* file;
        std::string thrown;
        std::string logged;
    } cases[] = {
        {"OnlyVertex.hvs", "Attempted to load a shader with missing important shader stages.",
         "Attempted to load a shader with missing important shader stages."},
        {"InvalidStage.hvs", "Invalid shader type",
         "Failed to find the shader type for " + Quoted(kFixtures + "Default.frag") + "."},
        {"MissingFile.hvs", "Failed to read the source file for: " + kFixtures + "Missing.frag",
         "Failed to read the source file for: " + Quoted(kFixtures + "Missing.frag") + "."},
    };
    // Thrown and logged texts have separate columns because they can differ: the missing file's
    // path is bare in the exception but quoted in the log.
    for (const auto& c : cases)
    {
        LogCapture capture(1);
        EXPECT_EQ(ThrownText([&] { Get(c.file); }), c.thrown) << c.file;
        // Matching from the closing bracket of the log prefix to the line break pins the whole
        // message, so extra text on either side would fail.
        EXPECT_NE(capture.Text().find("): " + c.logged + "\n"), std::string::npos) << c.file << "\n" << capture.Text();
    }
}

TEST_F(ShaderSourceTest, ARepeatedStageKeepsTheLastPath)
{
    ShaderSource* shader = Get("RepeatedStage.hvs");
    EXPECT_EQ(shader->stages[ShaderSource::VERTEX], kFixtures + "Default.vert");
}

TEST(ShaderSource, DeserializeTakesOnlyAnObject)
{
    ShaderSource shader("Assets/Shaders/Odd.hvs");
    LogCapture capture(1);
    // The value is a plain JSON string that happens to be a stage name, so its type alone decides.
    // Deserialize logs this and returns without throwing, leaving stages empty.
    shader.Deserialize(JsonValue("VERTEX"));
    EXPECT_TRUE(shader.stages.empty());
    EXPECT_NE(capture.Text().find("does not hold an object of shader stages"), std::string::npos);
}

TEST(ShaderSource, StageNamesInValueOrder)
{
    // The type name carries the word enum and the full scope, the same form in which errors about
    // unknown entry names print it.
    EXPECT_STREQ(EnumNames<ShaderSource::Stage>::typeName, "enum Halvern::ShaderSource::Stage");
    EXPECT_STREQ(EnumValueName(ShaderSource::INVALID), "INVALID");
    EXPECT_STREQ(EnumValueName(ShaderSource::VERTEX), "VERTEX");
    EXPECT_STREQ(EnumValueName(ShaderSource::FRAGMENT), "FRAGMENT");
}
