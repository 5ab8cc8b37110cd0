/*
 * Exercises a Steam interface that keeps achievements in a local JSON file. A start takes the
 * file's path from the environment, a stats request opens achievements to reading and setting, a
 * store writes them out, and a shutdown followed by a new start reads them back. Posted results
 * and overlay changes wait in a queue until SteamAPI_RunCallbacks hands them to a Listener.
 * Environment variables, the warning hook, the refusal switch and the list of defined names belong
 * to the whole process, so a test that changes them has to put them back.
 */
#include "Capture.h"
#include "SavedEnvironment.h"
#include "SoundFiles.h"
#include "SteamApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

using Halvern::Testing::MakeTempFolder;
using Halvern::Testing::ReadFile;
using Halvern::Testing::SavedEnvironment;

namespace
{

// Severity and text of each message the hook received. It outlives a single test, so it has to be
// cleared before messages are counted.
std::vector<std::pair<int, std::string>> told;

// The hook is a plain function with no context argument, which is why it records into a variable
// at namespace scope.
void Collect(int severity, const char* text)
{
    told.emplace_back(severity, text);
}

// Gives an empty list when the folder cannot be opened. Names starting with a dot are skipped, "."
// and ".." among them, and the rest are sorted because readdir promises no order.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Records what reaches it, as the engine's Steam manager would.
class Listener
{
public:
    std::vector<int> states;
    // Counts only results that report success, so a failed store leaves it unchanged.
    int stored = 0;
    // The macro declares OnOverlay, defined below, together with the member
    // CCallbackInternal_OnOverlay that the callback tests register and unregister by hand.
    STEAM_CALLBACK(Listener, OnOverlay, GameOverlayActivated_t);
    CCallbackMember<Listener, UserStatsStored_t> storedCallback{this, &Listener::OnStored};
    void OnStored(UserStatsStored_t* data) { stored += data->m_eResult == k_EResultOK ? 1 : 0; }
    int statsReceived = 0;
    CCallbackMember<Listener, UserStatsReceived_t> receivedCallback{this, &Listener::OnReceived};
    void OnReceived(UserStatsReceived_t*) { ++statsReceived; }
};

void Listener::OnOverlay(GameOverlayActivated_t* data)
{
    // The overlay state is the first byte of the struct: 1 when activated, 0 when not.
    states.push_back(*reinterpret_cast<std::uint8_t*>(data));
}

// A user whose data folder is a fresh temporary one.
class SteamStore : public testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be set before SteamAPI_Init, since the store path is settled from the
        // environment.
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        SteamLocal_SetWarningMessageHook(Collect);
        told.clear();
    }
    // Undoes the process-wide settings for the next test. The list of defined achievements is not
    // among them, so a test that sets one clears it itself.
    void TearDown() override
    {
        // Also runs after tests that have already shut down, so a second shutdown in a row must do
        // no harm.
        SteamAPI_Shutdown();
        SteamLocal_RefuseStatsRequests(false);
        SteamLocal_SetWarningMessageHook(nullptr);
    }

    // Starts the interface and requests the stats, without which achievements are refused. It
    // returns a value, so gtest's ASSERT macros cannot be used here; callers get null on failure
    // and check for it themselves.
    ISteamUserStats* Start()
    {
        EXPECT_TRUE(SteamAPI_Init());
        ISteamUserStats* stats = SteamUserStats();
        EXPECT_NE(stats, nullptr);
        if (stats)
        {
            EXPECT_TRUE(stats->RequestCurrentStats());
        }
        return stats;
    }

    // Declared first, so it is built before SetUp changes the variables and destroyed after the
    // other members.
    SavedEnvironment environment{"XDG_DATA_HOME", "HOME"};
    std::string home = MakeTempFolder();
    // Only a path: the folder does not exist until a store makes it or a test calls mkdir.
    std::string folder = home + "/Quennary";
    std::string file = folder + "/achievements.json";
};

TEST_F(SteamStore, EachAchievementIsStoredUnderItsExactNameAndSurvivesARestart)
{
    // Start() is not used here because it would request the stats at once, and the refusal before
    // that request is checked first.
    ASSERT_TRUE(SteamAPI_Init());
    EXPECT_EQ(SteamLocal_StorePath(), file);
    ISteamUserStats* stats = SteamUserStats();
    ASSERT_NE(stats, nullptr);
    EXPECT_FALSE(stats->SetAchievement("Puppy!")) << "refused before the stats are requested";
    ASSERT_TRUE(stats->RequestCurrentStats());
    const std::vector<std::string> names = {"Puppy!",     "Down_goes_the_Queen", "Untouchable",
                                            "Prologue",   "Nuclear_Reaction",    "No_Time_to_Explain",
                                            "Lightspeed", "Strategy,_shmategy",  "Unsupervised"};
    for (const std::string& name : names)
        EXPECT_TRUE(stats->SetAchievement(name.c_str())) << name;
    EXPECT_TRUE(stats->SetAchievement("Puppy!")) << "a second award is accepted too";
    struct stat info;
    // Nine achievements are set by now, yet stat still fails: setting changes memory only.
    EXPECT_NE(stat(folder.c_str(), &info), 0) << "nothing is made before the first store";
    ASSERT_TRUE(stats->StoreStats());
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"achievements.json"}) << "no temporary file is left";
    std::string text = ReadFile(file);
    // The search includes the quotes and the opening brace, so a name counts only as a whole JSON
    // key, with its comma or exclamation mark unchanged.
    for (const std::string& name : names)
        EXPECT_NE(text.find("\"" + name + "\": {"), std::string::npos) << name;
    EXPECT_TRUE(told.empty());

    // A new run of the program reads them back.
    SteamAPI_Shutdown();
    // The interface pointer is gone after a shutdown, so the old one must not be used; Start()
    // fetches a new one.
    EXPECT_EQ(SteamUserStats(), nullptr);
    stats = Start();
    ASSERT_NE(stats, nullptr);
    for (const std::string& name : names)
    {
        bool achieved = false;
        EXPECT_TRUE(stats->GetAchievement(name.c_str(), &achieved));
        EXPECT_TRUE(achieved) << name;
    }
    // Starts as true so that the false below has to come from the call. With no list defined, an
    // unknown name is a valid question whose answer is "not achieved".
    bool achieved = true;
    EXPECT_TRUE(stats->GetAchievement("Winner", &achieved));
    EXPECT_FALSE(achieved);
    EXPECT_TRUE(stats->ClearAchievement("Lightspeed"));
    // Clearing, like setting, reaches the next run only through a store.
    ASSERT_TRUE(stats->StoreStats());
    SteamAPI_Shutdown();
    stats = Start();
    EXPECT_TRUE(stats->GetAchievement("Lightspeed", &achieved));
    EXPECT_FALSE(achieved);
}

TEST_F(SteamStore, NamesAreRefusedWhenEmptyTooLongOrUndefined)
{
    ISteamUserStats* stats = Start();
    ASSERT_NE(stats, nullptr);
    EXPECT_FALSE(stats->SetAchievement(nullptr));
    EXPECT_FALSE(stats->SetAchievement(""));
    // The longest name accepted has 128 characters: 129 is refused here and 128 passes on the next
    // line.
    EXPECT_FALSE(stats->SetAchievement(std::string(129, 'a').c_str()));
    EXPECT_TRUE(stats->SetAchievement(std::string(128, 'a').c_str()));
    // From here on only the two listed names are valid, although any name of a fitting length was
    // accepted before.
    SteamLocal_DefineAchievements({"Puppy!", "Winner"});
    EXPECT_TRUE(stats->SetAchievement("Puppy!"));
    EXPECT_FALSE(stats->SetAchievement("Untouchable"));
    // A refused query still writes its output, turning this true into false.
    bool achieved = true;
    EXPECT_FALSE(stats->GetAchievement("Untouchable", &achieved));
    EXPECT_FALSE(achieved);
    // An empty list lifts the restriction again, for this test and for those that run after it.
    SteamLocal_DefineAchievements({});
    EXPECT_TRUE(stats->SetAchievement("Untouchable"));
}

TEST_F(SteamStore, WithoutXdgDataHomeTheHomeFolderIsUsed)
{
    std::string user = MakeTempFolder();
    setenv("HOME", user.c_str(), 1);
    // An empty value and a relative path both count as unset, as the XDG rules require, so both
    // passes must end at the same path under HOME.
    for (const char* xdg : {"", "relative/path"})
    {
        setenv("XDG_DATA_HOME", xdg, 1);
        ASSERT_TRUE(SteamAPI_Init()) << xdg;
        EXPECT_EQ(SteamLocal_StorePath(), user + "/.local/share/Quennary/achievements.json");
        ASSERT_TRUE(SteamUserStats()->RequestCurrentStats());
        EXPECT_TRUE(SteamUserStats()->SetAchievement("Prologue"));
        // The new home holds no .local/share yet, so the store has to make the parent folders as
        // well.
        EXPECT_TRUE(SteamUserStats()->StoreStats());
        SteamAPI_Shutdown();
    }
    EXPECT_NE(ReadFile(user + "/.local/share/Quennary/achievements.json").find("\"Prologue\""), std::string::npos);
}

TEST_F(SteamStore, AnUnusableFileIsToldSetAsideAndTreatedAsEmpty)
{
    // One way each for the file to be unusable: cut-off JSON, a number in place of the object, a
    // string in place of a boolean, and a folder that cannot be read as a file.
    struct Case
    {
        const char* content; // null: a folder in the file's place
        const char* words;
    };
    for (const Case& c :
         {Case{"{\"Achievements\": {\"Puppy!\": ", "is not JSON"},
          Case{"{\"Achievements\": 3}", "holds no \"Achievements\" object"},
          Case{"{\"Achievements\": {\"Puppy!\": {\"achieved\": \"yes\", \"unlockTime\": 1}}}", "bad entry \"Puppy!\""},
          Case{nullptr, "not JSON"}})
    {
        told.clear();
        // The file is planted before the first store, so the test has to make the folder itself.
        mkdir(folder.c_str(), 0700);
        if (c.content)
            std::ofstream(file) << c.content;
        else
            mkdir(file.c_str(), 0700);
        ISteamUserStats* stats = Start();
        ASSERT_NE(stats, nullptr);
        // Exactly one message per start; the lines below index told[0] and rely on this check.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, 1);
        EXPECT_NE(told[0].second.find("'" + file + "' "), std::string::npos) << told[0].second;
        EXPECT_NE(told[0].second.find(c.words), std::string::npos) << told[0].second;
        EXPECT_NE(told[0].second.find("kept as '" + file + ".bad'"), std::string::npos) << told[0].second;
        bool achieved = true;
        // The query succeeds although the file held this name: nothing of a bad file is taken
        // over.
        EXPECT_TRUE(stats->GetAchievement("Puppy!", &achieved));
        EXPECT_FALSE(achieved);
        // Storing writes a fresh file beside the kept one.
        EXPECT_TRUE(stats->SetAchievement("Lightspeed"));
        EXPECT_TRUE(stats->StoreStats());
        EXPECT_NE(ReadFile(file).find("\"Lightspeed\""), std::string::npos);
        SteamAPI_Shutdown();
        // Removes the kept file too. Otherwise the next case would find ".bad" taken and be kept
        // as ".bad.1".
        std::system(("rm -rf '" + folder + "'").c_str());
    }
}

// Each corrupt file met at a start is kept under a name of its own, which the warning gives, and
// none is read in a way its nesting could crash.
TEST_F(SteamStore, EachCorruptFileIsKeptUnderItsOwnNameAndTheWarningSaysWhich)
{
    // Valid JSON of 20 bytes followed by 1048577 spaces, 1048597 bytes in all. Only its size, 21
    // bytes over the limit, can be the reason for refusing it.
    const std::string padded = "{\"Achievements\": {}}" + std::string((1 << 20) + 1, ' ');
    // The first and third cases stay below the size limit, at 1000000 and 600007 bytes, so their
    // deep nesting really reaches the parser. The third is well-formed and fails only for lack of
    // the expected object.
    const struct
    {
        std::string content;
        const char* words;
        // Depends on the order of the cases: kept files stay in the folder, so each later one
        // takes the next free number.
        std::string kept;
    } cases[] = {
        {std::string(1000000, '['), "is not JSON", file + ".bad"},
        {padded, "is larger than 1048576 bytes", file + ".bad.1"},
        {"{\"x\": " + std::string(300000, '[') + std::string(300000, ']') + "}", "holds no \"Achievements\" object",
         file + ".bad.2"},
    };
    mkdir(folder.c_str(), 0700);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.words);
        told.clear();
        // The stream is a temporary, closed at the end of this statement, so the whole content is
        // on disk before Start() reads it.
        std::ofstream(file, std::ios::binary) << c.content;
        ISteamUserStats* stats = Start();
        ASSERT_NE(stats, nullptr);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].second.find(c.words), std::string::npos) << told[0].second;
        EXPECT_NE(told[0].second.find("kept as '" + c.kept + "'"), std::string::npos) << told[0].second;
        bool achieved = true;
        EXPECT_TRUE(stats->GetAchievement("Puppy!", &achieved));
        EXPECT_FALSE(achieved);
        SteamAPI_Shutdown();
    }
    // Compared only after all the starts, to show that no later file replaced an earlier one.
    // EXPECT_TRUE on the comparison keeps a megabyte of text out of a failure message.
    for (const auto& c : cases)
        EXPECT_TRUE(ReadFile(c.kept) == c.content) << c.kept << " keeps its own file";
    // The plain achievements.json is missing from the list because the last start moved it aside
    // and nothing was stored since.
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"achievements.json.bad", "achievements.json.bad.1",
                                                         "achievements.json.bad.2"}));
}

TEST_F(SteamStore, ARefusedRequestReceivesNothingAndAchievementsStayOut)
{
    SteamLocal_RefuseStatsRequests(true);
    ASSERT_TRUE(SteamAPI_Init());
    ISteamUserStats* stats = SteamUserStats();
    ASSERT_NE(stats, nullptr);
    // Registered before the request, so a result posted by mistake would be counted.
    Listener received;
    EXPECT_FALSE(stats->RequestCurrentStats());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(received.statsReceived, 0) << "nothing posted";
    bool achieved = true;
    EXPECT_FALSE(stats->GetAchievement("Puppy!", &achieved));
    EXPECT_FALSE(stats->SetAchievement("Puppy!"));

    // Lifting the refusal takes effect on the running interface; no new start is needed.
    SteamLocal_RefuseStatsRequests(false);
    EXPECT_TRUE(stats->RequestCurrentStats());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(received.statsReceived, 1);
    EXPECT_TRUE(stats->SetAchievement("Puppy!"));
}

TEST_F(SteamStore, AFailedStoreIsToldAndLeavesNoTemporaryFile)
{
    ISteamUserStats* stats = Start();
    ASSERT_NE(stats, nullptr);
    ASSERT_TRUE(stats->SetAchievement("Puppy!"));
    // A non-empty folder where the file belongs cannot be replaced, not even by root.
    mkdir(folder.c_str(), 0700);
    // Made only after Start(), which would otherwise have set the folder aside as an unusable
    // file.
    mkdir(file.c_str(), 0700);
    std::ofstream(file + "/inside") << "x";
    EXPECT_FALSE(stats->StoreStats());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].second.find("cannot store achievements: cannot replace '" + file + "'"), std::string::npos)
        << told[0].second;
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"achievements.json"});
}

// Uses no fixture, since SteamStore would supply a usable data folder.
TEST(SteamNoStore, WithoutAUsableFolderThereAreNoUserStatsAndNothingIsTold)
{
    const SavedEnvironment environment{"XDG_DATA_HOME", "HOME"};
    SteamLocal_SetWarningMessageHook(Collect);
    told.clear();
    // A regular file used as a parent folder: no path below it can be created, whatever the user's
    // rights.
    std::string notAFolder = MakeTempFolder() + "/file";
    std::ofstream(notAFolder) << "x";
    // The element type is spelled out because a string literal and nullptr give the compiler no
    // common type to deduce.
    for (const char* xdg : std::initializer_list<const char*>{"under-a-file", nullptr})
    {
        if (xdg)
            setenv("XDG_DATA_HOME", (notAFolder + "/" + xdg).c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // Without this the first pass could fall back to the home folder.
        unsetenv("HOME");
        EXPECT_FALSE(SteamAPI_Init());
        EXPECT_EQ(SteamUserStats(), nullptr);
        EXPECT_EQ(SteamLocal_StorePath(), "");
        // Running callbacks and shutting down must be harmless after a failed start.
        SteamAPI_RunCallbacks();
        SteamAPI_Shutdown();
    }
    // Only notes, which the default hook keeps quiet.
    for (auto& [severity, text] : told)
        EXPECT_EQ(severity, 0) << text;
    // One note for each of the two passes.
    EXPECT_EQ(told.size(), 2u);
    SteamLocal_SetWarningMessageHook(nullptr);
}

TEST(SteamCallbacks, QueuedOverlayChangesReachRegisteredCallbacksInOrder)
{
    Listener listener;
    // Constructing the listener was enough to register it.
    EXPECT_TRUE(listener.CCallbackInternal_OnOverlay.IsRegistered());
    EXPECT_EQ(listener.CCallbackInternal_OnOverlay.GetICallback(), 331);
    // Registering again adds no second delivery.
    SteamAPI_RegisterCallback(&listener.CCallbackInternal_OnOverlay, GameOverlayActivated_t::k_iCallback);

    // Two opposite states, so that a swapped or dropped delivery would show in the list.
    SteamLocal_QueueOverlayActivated(true);
    SteamLocal_QueueOverlayActivated(false);
    EXPECT_TRUE(listener.states.empty()) << "nothing arrives before the callbacks run";
    SteamAPI_RunCallbacks();
    EXPECT_EQ(listener.states, (std::vector<int>{1, 0}));
    SteamAPI_RunCallbacks();
    EXPECT_EQ(listener.states.size(), 2u) << "each is delivered once";

    {
        Listener second;
        SteamLocal_QueueOverlayActivated(true);
        SteamAPI_RunCallbacks();
        // Only the change queued during its lifetime reaches the second listener; the first one
        // receives it as well.
        EXPECT_EQ(second.states, std::vector<int>{1});
    }
    // The second listener unregistered as it went.
    SteamAPI_UnregisterCallback(&listener.CCallbackInternal_OnOverlay);
    // Unregistering twice must be harmless.
    SteamAPI_UnregisterCallback(&listener.CCallbackInternal_OnOverlay);
    EXPECT_FALSE(listener.CCallbackInternal_OnOverlay.IsRegistered());
    SteamLocal_QueueOverlayActivated(false);
    SteamAPI_RunCallbacks();
    // The last 1 came while both listeners were registered; the 0 queued after unregistering is
    // absent.
    EXPECT_EQ(listener.states, (std::vector<int>{1, 0, 1}));
}

TEST(SteamCallbacks, StoringPostsItsResult)
{
    const SavedEnvironment environment{"XDG_DATA_HOME"};
    setenv("XDG_DATA_HOME", MakeTempFolder().c_str(), 1);
    Listener listener;
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_TRUE(SteamUserStats()->RequestCurrentStats());
    // A store with no achievement set still succeeds and posts its result.
    ASSERT_TRUE(SteamUserStats()->StoreStats());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(listener.stored, 1);
    SteamAPI_Shutdown();
}

} // namespace
