/*
 * Checks loading of the launch settings from Assets/Launch.settings below the current folder. A
 * test first prepares and enters a folder, then calls GetInstance, since the first successful call
 * fixes the object for the rest of the process. Failed loads throw and leave nothing behind, so a
 * later call tries again.
 */
#include "LaunchSettings.h"
#include "Capture.h"
#include "DataFiles.h"
#include "FreshProcess.h"

#include <filesystem>

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// Moves into a fresh folder holding only Assets/Launch.settings with `text`
// (no file at all for a null text).
void EnterFolderWithSettings(const std::string& folder, const char* text)
{
    // The folder is wiped first, so a file from an earlier run cannot satisfy the case that
    // expects none. WriteDataFile adds the temporary folder itself, so it gets the relative name,
    // and TestFolder must lead to the same place.
    const std::string dir = TestFolder() + folder;
    ASSERT_EQ(std::system(("rm -rf " + dir + " && mkdir -p " + dir + "/Assets").c_str()), 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    if (text != nullptr)
        WriteDataFile(folder + "/Assets/Launch.settings", text);
}
// The settings are read once, when first asked for: each case needs a process of its
// own, and goes back to the folder it started in.
class LaunchSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!RunningAlone())
            return;
    }
    void TearDown() override { std::filesystem::current_path(start); }

private:
    // Taken when the fixture is constructed, before a test body changes folder. TearDown also runs
    // after a failed ASSERT, so the way back does not depend on the test passing.
    const std::filesystem::path start = std::filesystem::current_path();
};
} // namespace

// No folder is entered here, so the file read is the one below the folder the process started in.
TEST_F(LaunchSettingsTest, TheGamesOwnFileNamesTheFirstGameState)
{
    LogCapture capture(2);
    LaunchSettings* settings = LaunchSettings::GetInstance();
    EXPECT_EQ(settings->GetName(), "LaunchSettings");
    EXPECT_EQ(settings->initGameState, "SplashScreen");
    EXPECT_EQ(LaunchSettings::GetInstance(), settings);
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(LaunchSettingsTest, CommentsAroundTheSettingAreAllowed)
{
    EnterFolderWithSettings("launch_comments", "// line\n{\"LaunchSettings\": {\"initGameState\": \"Menu\"}}\n/* b */");
    EXPECT_EQ(LaunchSettings::GetInstance()->initGameState, "Menu");
}

TEST_F(LaunchSettingsTest, AMissingKeyWarnsAndLeavesItEmpty)
{
    // The key differs from initGameState only in the case of one letter, which is enough to count
    // as missing. That is a warning and not a throw.
    EnterFolderWithSettings("launch_nokey", "{\"LaunchSettings\": {\"initGamestate\": \"Menu\"}}");
    LogCapture capture(2);
    EXPECT_EQ(LaunchSettings::GetInstance()->initGameState, "");
    EXPECT_NE(capture.Text().find("Failed to find member: \"initGameState\"!"), std::string::npos);
}

TEST_F(LaunchSettingsTest, UnreadableFilesFailWithTheReasonAndCanBeRetried)
{
    // The cases fail one stage later each time: opening the file, parsing it (trailing comma),
    // finding the object by name, and reading the field's type.
    const struct
    {
        const char* text;
        const char* thrown;
    } cases[] = {
        {nullptr, "Failed to load the file: \"Assets\\Launch.settings\" for reading!"},
        {"{\"LaunchSettings\": {\"initGameState\": \"Menu\",}}",
         "Failed to find the root object of: \"Assets\\Launch.settings\""},
        {"{\"Settings\": {\"initGameState\": \"Menu\"}}", "Failed to read : \"LaunchSettings\"!"},
        {"{\"LaunchSettings\": {\"initGameState\": 5}}",
         "There was a serialized mismatch between a kStringType and kNumberType."},
    };
    // Numbers the folders launch_fail0 to launch_fail3. The process stays in the last one, which
    // is why the retry after the loop rewrites the file there.
    int n = 0;
    for (const auto& c : cases)
    {
        EnterFolderWithSettings("launch_fail" + std::to_string(n++), c.text);
        LogCapture capture(3);
        EXPECT_EQ(ThrownText([] { LaunchSettings::GetInstance(); }), c.thrown);
        const std::string text = capture.Text();
        EXPECT_NE(text.find("LaunchSettings.cpp("), std::string::npos);
        EXPECT_NE(text.find("): Failed to find and load the game settings.\n"), std::string::npos);
        // The specific reason must be logged before the general line.
        EXPECT_LT(text.find(c.thrown), text.find("Failed to find and load the game settings."));
    }
    // The object is made on the first call that succeeds.
    WriteDataFile("launch_fail3/Assets/Launch.settings", "{\"LaunchSettings\": {\"initGameState\": \"Menu\"}}");
    EXPECT_EQ(LaunchSettings::GetInstance()->initGameState, "Menu");
}
