// Achievements through the local Steam stand-in, and the overlay's events.

#include "SteamManager.h"
#include "Capture.h"
#include "DataFiles.h"
#include "Logger.h"
#include "NamedEventLog.h"
#include "SavedEnvironment.h"
#include "SerializableObject.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// The expected API name of each value. The tests loop over this table, so an achievement added to
// the manager is checked only once it has a row here. In the last row the enumerator and the API
// name are spelled differently, and the names test below pins both spellings.
const std::vector<std::pair<SteamManager::Achievement, std::string>> kAchievements = {
    {SteamManager::AWARD_PUPPY, "Puppy!"},
    {SteamManager::AWARD_DOWN_GOES_THE_QUEEN, "Down_goes_the_Queen"},
    {SteamManager::AWARD_UNTOUCHABLE, "Untouchable"},
    {SteamManager::AWARD_PROLOGUE, "Prologue"},
    {SteamManager::AWARD_NUCLEAR_REACTION, "Nuclear_Reaction"},
    {SteamManager::AWARD_NO_TIME_TO_EXPLAIN, "No_Time_to_Explain"},
    {SteamManager::AWARD_LIGHTSPEED, "Lightspeed"},
    {SteamManager::AWARD_STRATEGY_SHMATEGY, "Strategy,_shmategy"},
    {SteamManager::AWARD_USUPERVISED, "Unsupervised"},
};

// Counts overlapping matches too, since each search resumes one character after the last hit: "aa"
// is found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Counts the stores the stand-in reports.
struct StoreCounter
{
    void OnStored(UserStatsStored_t* stored)
    {
        // A store reported with another result is not counted, so the number means successful
        // stores and not callbacks.
        if (stored->m_eResult == k_EResultOK)
            ++stores;
    }
    // Declared before the callback, so it is already zero when the callback registers.
    int stores = 0;
    // Registered with this object's address, so a counter must stay where it was built.
    CCallbackMember<StoreCounter, UserStatsStored_t> callback{this, &StoreCounter::OnStored};
};

// A user with a data folder of the test's own; the manager is made before Steam starts, as the engine does.
class Achievements : public testing::Test
{
protected:
    void SetUp() override
    {
        // The data folder has to be in place before a test calls SteamAPI_Init. The manager is a
        // singleton shared by the cases of one process, so the flag an earlier case may have left
        // is cleared here.
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        steam = SteamManager::GetInstance();
        steam->statsAvailable = false;
    }
    void TearDown() override
    {
        // Steam is shut down before its folder is removed. The refusal switch and the flag outlive
        // the fixture and would otherwise leak into the next case.
        SteamAPI_Shutdown();
        SteamLocal_RefuseStatsRequests(false);
        steam->statsAvailable = false;
        std::filesystem::remove_all(home);
    }

    void Start()
    {
        ASSERT_TRUE(SteamAPI_Init());
        steam->Init();
        // SetUp cleared the flag, so on the first start of a case this shows that Init set it.
        ASSERT_TRUE(steam->statsAvailable);
    }

    bool Achieved(const std::string& name)
    {
        // Starts false, so a failed lookup returns false and also fails the expectation, which
        // tells an unknown name from one that is merely not achieved.
        bool achieved = false;
        EXPECT_TRUE(SteamUserStats()->GetAchievement(name.c_str(), &achieved)) << name;
        return achieved;
    }

    // Built before SetUp changes the variables and destroyed after TearDown, so it saves and
    // restores the values from outside the case. HOME is included because one case unsets it.
    SavedEnvironment environment{"XDG_DATA_HOME", "HOME"};
    std::string home = MakeTempFolder();
    // Built from home, so it must be declared after it. Several cases take the absence of this
    // file as proof that nothing was stored.
    std::string file = home + "/Quennary/achievements.json";
    SteamManager* steam = nullptr;
};
} // namespace

TEST(SteamManagerNames, TheEnumerationIsStoredByNameAndEachValueHasItsApiName)
{
    EXPECT_STREQ(EnumNames<SteamManager::Achievement>::typeName, "enum Halvern::SteamManager::Achievement");
    // The API names are indexed by enumeration value, so reordering one without the other fails
    // here.
    for (const auto& [value, apiName] : kAchievements)
        EXPECT_EQ(SteamManager::achievementApiNames[value], apiName);
    EXPECT_STREQ(EnumValueName(SteamManager::AWARD_USUPERVISED), "AWARD_USUPERVISED");

    // The field starts as AWARD_PUPPY, so reading back another value proves that Deserialize wrote
    // it.
    struct Award : SerializableObject
    {
        Award() : SerializableObject("Award") { AddField("achievement", &achievement); }
        SteamManager::Achievement achievement = SteamManager::AWARD_PUPPY;
    } award;
    award.Deserialize(ParseJson(R"({"achievement": "AWARD_USUPERVISED"})"));
    EXPECT_EQ(award.achievement, SteamManager::AWARD_USUPERVISED);
    // Only the enumerator's exact spelling is accepted. The other spelling must throw, and
    // ThrownText would return an empty string if it did not.
    EXPECT_NE(ThrownText([&] { award.Deserialize(ParseJson(R"({"achievement": "AWARD_UNSUPERVISED"})")); }), "");
}

TEST_F(Achievements, WithoutAStoreNothingIsCalledAndNothingLogged)
{
    // No data folder at all, and one that cannot be made.
    const std::string blocker = home + "/file";
    std::ofstream(blocker) << "not a folder";
    // The cast gives both elements the same type; a bare nullptr beside a const char* would not
    // deduce one.
    for (const char* dataHome : {static_cast<const char*>(nullptr), blocker.c_str()})
    {
        // Copied into a string because the pointer from getenv may not be used once the variable
        // is unset.
        std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        if (dataHome)
            setenv("XDG_DATA_HOME", dataHome, 1);
        else
        {
            // Both variables go, since HOME could otherwise still supply a data folder.
            unsetenv("XDG_DATA_HOME");
            unsetenv("HOME");
        }
        LogCapture log(Logger::DEBUG);
        EXPECT_FALSE(SteamAPI_Init());
        steam->Init();
        EXPECT_FALSE(steam->statsAvailable);
        for (const auto& [value, apiName] : kAchievements)
            steam->AwardAchievement(value);
        steam->Update(0.016f);
        EXPECT_EQ(log.Text(), "") << (dataHome ? dataHome : "no folder");
        // Puts HOME back before the second round, which is meant to fail on the blocked folder
        // alone.
        setenv("HOME", oldHome.c_str(), 1);
    }
    EXPECT_FALSE(std::filesystem::exists(home + "/Quennary"));
}

TEST_F(Achievements, EachAwardStoresItsExactApiNameAndSurvivesARestart)
{
    Start();
    EXPECT_FALSE(std::filesystem::exists(file)) << "Init sets \"Winner\" but stores nothing";
    StoreCounter counter;
    LogCapture log;
    for (const auto& [value, apiName] : kAchievements)
        steam->AwardAchievement(value);
    // The ninth award was the last row of the table; this repeat makes ten, the count expected
    // below.
    steam->AwardAchievement(SteamManager::AWARD_PUPPY);
    // The counter is read only after this call has let the callbacks run.
    SteamAPI_RunCallbacks();
    EXPECT_EQ(counter.stores, 10) << "every accepted award is stored, the second Puppy! too";

    const std::string text = log.Text();
    // The newline in the searched text ends the name, so a longer name with the same beginning
    // would not match.
    for (const auto& [value, apiName] : kAchievements)
        EXPECT_NE(text.find("Attempting to award an achievement: " + apiName + "\n"), std::string::npos) << apiName;
    EXPECT_EQ(Count(text, "Attempting to award an achievement: Puppy!"), 2u);
    EXPECT_EQ(Count(text, "Succeeded in awarding the achievement."), 10u);

    const std::string stored = ReadFile(file);
    for (const auto& [value, apiName] : kAchievements)
        EXPECT_NE(stored.find("\"" + apiName + "\""), std::string::npos) << apiName;
    // No award in this case names "Winner": Init set it, and the first store after that carried it
    // into the file.
    EXPECT_NE(stored.find("\"Winner\""), std::string::npos);

    // The next run reads them back.
    SteamAPI_Shutdown();
    // The manager object is the same one as before; Steam is started again on the same data
    // folder.
    Start();
    for (const auto& [value, apiName] : kAchievements)
        EXPECT_TRUE(Achieved(apiName)) << apiName;
}

TEST_F(Achievements, ARefusedAwardWarnsAndStoresNothing)
{
    // With "Puppy!" as the only defined achievement, the award of "Prologue" is refused.
    SteamLocal_DefineAchievements({"Puppy!"});
    Start();
    StoreCounter counter;
    {
        // The inner scope ends this capture before the next begins. The award is made once at the
        // default level to see the attempt line, and again at WARNING to show that the failure is
        // logged as a warning.
        LogCapture log;
        steam->AwardAchievement(SteamManager::AWARD_PROLOGUE);
        const std::string text = log.Text();
        EXPECT_NE(text.find("Attempting to award an achievement: Prologue"), std::string::npos) << text;
        EXPECT_EQ(text.find("Succeeded"), std::string::npos) << text;
    }
    LogCapture warnings(Logger::WARNING);
    steam->AwardAchievement(SteamManager::AWARD_PROLOGUE);
    SteamAPI_RunCallbacks();
    EXPECT_NE(warnings.Text().find("Failed in awarding the achievement."), std::string::npos) << warnings.Text();
    EXPECT_EQ(counter.stores, 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    // TearDown does not reset this list, so the case has to do it itself.
    SteamLocal_DefineAchievements({});
}

TEST_F(Achievements, ARefusedStatsRequestIsAnErrorAndLaterAwardsAreRefused)
{
    // Must come before Init, which makes the request.
    SteamLocal_RefuseStatsRequests(true);
    ASSERT_TRUE(SteamAPI_Init());
    {
        LogCapture errors(Logger::ERROR);
        steam->Init();
        EXPECT_NE(errors.Text().find("): Failed to recieve the player stats.\n"), std::string::npos) << errors.Text();
    }
    LogCapture warnings(Logger::WARNING);
    // Unlike an award made before Init, which is skipped in silence, this one is tried and leaves
    // a warning.
    steam->AwardAchievement(SteamManager::AWARD_PUPPY);
    EXPECT_NE(warnings.Text().find("Failed in awarding the achievement."), std::string::npos) << warnings.Text();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(Achievements, AwardsBeforeInitOrAfterSteamShutsDownAreSkipped)
{
    ASSERT_TRUE(SteamAPI_Init());
    LogCapture log;
    // Steam is running but the manager is not initialised yet; the second award below meets the
    // opposite case.
    steam->AwardAchievement(SteamManager::AWARD_PUPPY);
    steam->Init();
    SteamAPI_Shutdown();
    steam->AwardAchievement(SteamManager::AWARD_PUPPY);
    // The capture was open during Init as well, so this also shows that a successful Init logs
    // nothing.
    EXPECT_EQ(log.Text(), "");
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(Achievements, SteamsWarningsReachTheLog)
{
    std::filesystem::create_directories(home + "/Quennary");
    std::ofstream(file) << "{ not json";
    // Opened before SteamAPI_Init because the warning comes out during that call, which still
    // succeeds despite the malformed file.
    LogCapture warnings(Logger::WARNING);
    EXPECT_TRUE(SteamAPI_Init());
    const std::string text = warnings.Text();
    EXPECT_NE(text.find("Steam: the achievements file '" + file + "'"), std::string::npos) << text;
}

TEST_F(Achievements, TheOverlayOpeningAndClosingReachTheSpaceManagerAtTheNextUpdate)
{
    Start();
    NamedEventLog events{{"OverlayActivated", "OverlayDeactivated"}};
    LogCapture log;
    SteamLocal_QueueOverlayActivated(true);
    SteamLocal_QueueOverlayActivated(false);
    // Queueing alone delivers nothing; the events arrive through Update.
    EXPECT_TRUE(events.names.empty());
    steam->Update(0.016f);
    EXPECT_EQ(events.names, (std::vector<std::string>{"OverlayActivated", "OverlayDeactivated"}));
    const std::string text = log.Text();
    const std::size_t active = text.find("Steam overlay now active.");
    ASSERT_NE(active, std::string::npos) << text;
    // Searched from the position of the first message, so the two lines must also be in the right
    // order.
    EXPECT_NE(text.find("Steam overlay now inactive.", active), std::string::npos) << text;
}
