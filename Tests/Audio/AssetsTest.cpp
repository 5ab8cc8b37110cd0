// The game's own audio project: the identifier list, the bank and the sounds the code names.

#include "AudioFixture.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>

using namespace Halvern::Testing;

namespace
{

// The path is relative, so the tests depend on the working directory they run from. It ends in a
// slash because file names are appended to it directly.
const std::string kBuild = "Assets/Audio/Project/Build/";

// One line of GUIDs.txt: the identifier without its braces, and the full path with its "bank:/",
// "bus:/" or "event:/" prefix.
struct Entry
{
    std::string guid;
    std::string path;
};

// A line of the wrong shape fails the running test but is skipped, so the remaining lines are
// still read. A file that can't be opened simply gives an empty vector, which SetUp turns into a
// failure.
std::vector<Entry> ReadGuids()
{
    std::vector<Entry> entries;
    std::ifstream in(kBuild + "GUIDs.txt");
    std::string line;
    // Group 1 is the identifier in lowercase hex, group 2 the whole path. The match must cover the
    // full line, and since "." does not match a carriage return, a list with Windows line ends
    // fails on a platform that keeps them.
    std::regex shape(R"(\{([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})\} ((bank|bus|event):/.*))");
    while (std::getline(in, line))
    {
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, shape)) << "'" << line << "'";
        if (!match.empty())
            entries.push_back(Entry{match[1], match[2]});
    }
    return entries;
}

class GameAudio : public AudioFixture, public testing::Test
{
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so the tests can rely on a
    // non-empty list and loaded banks.
    void SetUp() override
    {
        entries = ReadGuids();
        ASSERT_FALSE(entries.empty());
        if (!Start(Device::None))
            return;
        // As the audio system does: banks by the text after the last '/', in file order.
        for (const Entry& entry : entries)
            if (entry.path.rfind("bank:/", 0) == 0)
            {
                // Folders inside the bank path are dropped: "bank:/Maps/Forest" becomes
                // "Assets/Audio/Project/Build/Desktop/Forest.bank".
                std::string file = kBuild + "Desktop/" + entry.path.substr(entry.path.find_last_of('/') + 1) + ".bank";
                FMOD::Studio::Bank* bank = nullptr;
                ASSERT_EQ(studio->loadBankFile(file.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &bank), FMOD_OK) << file;
                banks.push_back(bank);
            }
    }

    std::vector<Entry> entries;
    // These handles belong to the Studio system, which the base class releases in its destructor.
    std::vector<FMOD::Studio::Bank*> banks;
};

// Checks both directions: each listed path must resolve in the loaded banks, and the banks' own
// event total must equal the number of listed events.
TEST_F(GameAudio, EveryListedEventAndBusIsInTheBanksAndTheListIsClean)
{
    std::set<std::string> guids;
    std::set<std::string> paths;
    bool eventSeen = false;
    int events = 0;
    for (const Entry& entry : entries)
    {
        // The second member of insert's result is false when the value was already there, which is
        // how duplicates show up.
        EXPECT_TRUE(guids.insert(entry.guid).second) << entry.guid;
        EXPECT_TRUE(paths.insert(entry.path).second) << entry.path;
        if (entry.path.rfind("event:/", 0) == 0)
        {
            eventSeen = true;
            ++events;
            FMOD::Studio::EventDescription* description = nullptr;
            // Fatal, because the description is called through right after.
            ASSERT_EQ(studio->getEvent(entry.path.c_str(), &description), FMOD_OK) << entry.path;
            FMOD::Studio::EventInstance* instance = nullptr;
            EXPECT_EQ(description->createInstance(&instance), FMOD_OK);
            int length = 0;
            EXPECT_EQ(description->getLength(&length), FMOD_OK);
            EXPECT_GT(length, 0);
            bool oneshot = false;
            EXPECT_EQ(description->isOneshot(&oneshot), FMOD_OK);
            // The right side is true for any event outside "event:/MUSIC/". So "event:/SFX/..."
            // must be a one-shot and a music event must not be.
            EXPECT_EQ(oneshot, entry.path.rfind("event:/MUSIC/", 0) != 0) << "music beds loop: " << entry.path;
        }
        else if (entry.path.rfind("bus:/", 0) == 0)
        {
            FMOD::Studio::Bus* bus = nullptr;
            EXPECT_EQ(studio->getBus(entry.path.c_str(), &bus), FMOD_OK) << entry.path;
        }
        else
            EXPECT_FALSE(eventSeen) << "banks come before the events they hold: " << entry.path;
    }
    // Nothing in the banks that the list leaves out.
    int inBanks = 0;
    for (FMOD::Studio::Bank* bank : banks)
    {
        int count = 0;
        EXPECT_EQ(bank->getEventCount(&count), FMOD_OK);
        inBanks += count;
    }
    EXPECT_EQ(inBanks, events);
}

TEST_F(GameAudio, TheEventsBusesAndParametersTheCodeNamesExist)
{
    // An event with an empty parameter list is only checked for being created and started.
    const std::map<std::string, std::vector<std::string>> named = {
        {"event:/MUSIC/ForestMap/AdaptiveForestMusic",
         {"parameter:/Pausing", "parameter:/TurnTransition", "parameter:/LowHealth"}},
        {"event:/MUSIC/BossMap/Boss Music",
         {"parameter:/Pausing", "parameter:/TurnTransition", "parameter:/LowHealth"}},
        {"event:/SFX/UI_SFX/UI_Hover_Controller", {"parameter:/DistanceToButton"}},
        {"event:/SFX/UI_SFX/ZorvexLogo", {}},
    };
    for (const auto& [path, parameters] : named)
    {
        FMOD::Studio::EventInstance* instance = Instance(path.c_str());
        ASSERT_NE(instance, nullptr) << path;
        for (const std::string& parameter : parameters)
            EXPECT_EQ(instance->setParameterByName(parameter.c_str(), 1.0f), FMOD_OK) << path << " " << parameter;
        EXPECT_EQ(instance->start(), FMOD_OK);
    }
    for (const char* path : {"bus:/", "bus:/Master Bus", "bus:/Master Bus/Music", "bus:/Master Bus/SFX"})
    {
        FMOD::Studio::Bus* bus = nullptr;
        EXPECT_EQ(studio->getBus(path, &bus), FMOD_OK) << path;
    }
    // Escape ducks the music; the hover sound follows the distance, which may run below its range.
    FMOD::Studio::EventInstance* forest = Instance("event:/MUSIC/ForestMap/AdaptiveForestMusic");
    float volume = 0.0f;
    float final = 0.0f;
    // The last argument skips the parameter's seek speed, so the new value counts at once and the
    // final volume can be read without waiting for a glide.
    ASSERT_EQ(forest->setParameterByName("parameter:/Pausing", 1.0f, true), FMOD_OK);
    ASSERT_EQ(forest->getVolume(&volume, &final), FMOD_OK);
    float ducked = final;
    ASSERT_EQ(forest->setParameterByName("parameter:/Pausing", 0.0f, true), FMOD_OK);
    ASSERT_EQ(forest->getVolume(&volume, &final), FMOD_OK);
    // The strict comparison also fails if the unducked volume is zero, so silence in both states
    // does not pass.
    EXPECT_LT(ducked, final * 0.5f);
    FMOD::Studio::EventInstance* hover = Instance("event:/SFX/UI_SFX/UI_Hover_Controller");
    EXPECT_EQ(hover->setParameterByName("parameter:/DistanceToButton", -0.5f), FMOD_OK);
    EXPECT_EQ(hover->setParameterByName("parameter:/DistanceToButton", -40.0f), FMOD_OK);
}

} // namespace
