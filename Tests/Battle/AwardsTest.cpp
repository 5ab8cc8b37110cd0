// The award triggers: time limits against the award statistics, their reset, and
// achievements reaching the local store from level objects.
#include "BattleFixture.h"

#include "Archetypes.h"
#include "AudioSystem.h"
#include "AwardOnEvent.h"
#include "Capture.h"
#include "Logger.h"
#include "CardManager.h"
#include "ResetAwardStats.h"
#include "SavedEnvironment.h"
#include "SoundFiles.h"
#include "SteamManager.h"
#include "TimeCompletion.h"
#include "TimeSystem.h"
#include "Transform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Halvern::Testing
{
namespace
{

// The tests write to state that outlives a fixture: the clock, the award start time and the Steam
// manager. TearDown puts each of these back, so a new test that changes another such value must
// undo it here too.
class Awards : public BattleTest
{
protected:
    std::string BattleState() const override { return "Battlefield"; }

    void TearDown() override
    {
        // The battle closes first, so the values reset below change only after the space pointer
        // is gone.
        BattleTest::TearDown();
        TimeSystem::GetInstance()->currentTime = 0.0;
        AwardStartTime = 0.0f;
        SteamAPI_Shutdown();
        // The flag lives in a singleton. Left true, it would let the check at the end of the next
        // StartSteam pass even if that Init had achieved nothing.
        SteamManager::GetInstance()->statsAvailable = false;
        // The path stays empty in tests that never call StartSteam, and those have no folder to
        // delete.
        if (!home.empty())
            std::filesystem::remove_all(home);
    }

    // A user with an achievements store of the test's own.
    void StartSteam()
    {
        home = MakeTempFolder();
        // The variable must point at the fresh folder before SteamAPI_Init runs, because Store()
        // later looks for the file under that same folder.
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        ASSERT_TRUE(SteamAPI_Init());
        SteamManager::GetInstance()->Init();
        ASSERT_TRUE(SteamManager::GetInstance()->statsAvailable);
    }
    std::string Store() const { return ReadFile(home + "/Quennary/achievements.json"); }
    static bool Achieved(const char* apiName)
    {
        // Starts as false, so a call that writes no answer reads as not achieved.
        bool achieved = false;
        SteamUserStats()->GetAchievement(apiName, &achieved);
        return achieved;
    }

    // A new object of the space carrying the component, its events heard; started by
    // the next step.
    GameObject* Make(const std::string& name, Component* component, std::initializer_list<const char*> heard = {})
    {
        auto* object = new GameObject(name);
        object->AddComponent(new Transform({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, 0.0f));
        object->AddComponent(component);
        // Listening begins before the object joins the space; an event that the component sends in
        // its very first step would otherwise go unrecorded.
        recorder.Hear(object, heard);
        space->AddObject(object);
        return object;
    }

    SavedEnvironment environment{"XDG_DATA_HOME"};
    std::string home;
};

// The time compared is currentTime minus AwardStartTime, and the limit is minutes * 60 + seconds,
// inclusive. For 2:30 the limit is 150 s: a clock of 159.5 with a reset at 10 gives 149.5 and
// sends, while 160.5 gives 150.5 and does not. Seconds are not capped at 59, so 1:90 is also 150
// s.
TEST_F(Awards, TimeCompletionSendsItsEventOnceAtStartWhenTheRunIsWithinItsLimit)
{
    const struct
    {
        const char* what;
        int minutes, seconds;
        float resetAt;
        double now;
        bool sends;
    } cases[] = {
        {"2:30 against 149.5 s", 2, 30, 10.0f, 159.5, true},
        {"2:30 against 150.5 s", 2, 30, 10.0f, 160.5, false},
        {"exactly the limit", 0, 45, 5.0f, 50.0, true},
        {"0:00 in the frame of the reset", 0, 0, 12.25f, 12.25, true},
        {"0:00 a frame later", 0, 0, 12.25f, 12.25 + 1.0 / 60.0, false},
        {"seconds past 59", 1, 90, 0.0f, 149.0, true},
        {"before any reset: the whole run", 3, 0, 0.0f, 181.0, false},
    };
    int made = 0;
    for (const auto& c : cases)
    {
        AwardStartTime = c.resetAt;
        TimeSystem::GetInstance()->currentTime = c.now;
        auto* limit = new TimeCompletion();
        limit->minutes = c.minutes;
        limit->seconds = c.seconds;
        limit->eventName = "InTime";
        // Earlier timers stay in the space while later cases run, so each gets its own name.
        // Clearing the recorder before the step leaves only what this case sends, or what an old
        // timer wrongly repeats.
        Make("Timer" + std::to_string(made++), limit, {"InTime"});
        recorder.Clear();
        Step();
        EXPECT_EQ(recorder.Count("InTime"), c.sends ? 1 : 0) << c.what;
        // Never again, whatever the clock does.
        AwardStartTime = static_cast<float>(c.now);
        // Moving the start time up to now drops the elapsed time to about 0, so the 150.5 s case
        // would pass its limit if it were checked again. A count still at 0 shows that the check
        // happens once.
        RunFor(0.2f);
        EXPECT_EQ(recorder.Count("InTime"), c.sends ? 1 : 0) << c.what;
    }
}

TEST_F(Awards, ResetAwardStatsStartsTheRunNowAtStartOrOnItsEventAtItsObject)
{
    ActionCardsPlayed = 5;
    AwardStartTime = 1.0f;
    TimeSystem::GetInstance()->currentTime = 42.5;
    Make("Reset", new ResetAwardStats());
    Step();
    EXPECT_EQ(ActionCardsPlayed, 0);
    // 42.5 has an exact float value, so the double clock and the float start time can be compared
    // for equality.
    EXPECT_EQ(AwardStartTime, 42.5f);

    auto* later = new ResetAwardStats();
    // Naming an event turns off the reset at start; the first component left the name unset and
    // reset in its first step.
    later->resetOnEvent = "BattleBegins";
    GameObject* object = Make("LaterReset", later);
    ActionCardsPlayed = 3;
    TimeSystem::GetInstance()->currentTime = 60.0;
    Step();
    EXPECT_EQ(ActionCardsPlayed, 3) << "waits for its event";
    Send("BattleBegins");
    EXPECT_EQ(ActionCardsPlayed, 3) << "heard on its object only";
    EventSystem::Send(object, new NamedEvent("BattleBegins"));
    EXPECT_EQ(ActionCardsPlayed, 0);
    EXPECT_EQ(AwardStartTime, 60.0f);

    // A time limit measured from that reset.
    auto* limit = new TimeCompletion();
    limit->seconds = 30;
    limit->eventName = "Quick";
    // Measured from the reset at 60 this is 29 s, within the limit of 30. From the earlier reset
    // at 42.5 it would be 46.5 s and nothing would be sent.
    TimeSystem::GetInstance()->currentTime = 89.0;
    Make("Timer", limit, {"Quick"});
    Step();
    EXPECT_EQ(recorder.Count("Quick"), 1);
}

TEST_F(Awards, AchievementsReachTheStoreAtStartOrOnTheirEventAndAHeldOneChangesNothing)
{
    StartSteam();
    auto* atStart = new AwardOnEvent();
    atStart->achievement = SteamManager::AWARD_PROLOGUE;
    Make("Prologue", atStart);
    auto* onObject = new AwardOnEvent();
    onObject->achievement = SteamManager::AWARD_LIGHTSPEED;
    onObject->eventName = "Fast";
    GameObject* fast = Make("Fast", onObject);
    // On a child object, whose space is its root's.
    auto* onSpace = new AwardOnEvent();
    onSpace->achievement = SteamManager::AWARD_USUPERVISED;
    onSpace->eventName = "Alone";
    onSpace->listenToSpaceInstead = true;
    auto* child = new GameObject("Child");
    child->AddComponent(onSpace);
    // The child is never added to the space itself; it comes in with its parent, before the step
    // that starts both.
    fast->AddChild(child);
    Step();
    EXPECT_TRUE(Achieved("Prologue"));
    EXPECT_FALSE(Achieved("Lightspeed"));
    // Reading the file as well as asking the API shows that the award reached the disk within the
    // step.
    EXPECT_NE(Store().find("\"Prologue\""), std::string::npos) << Store();

    // Each event goes first to the place where its component does not listen: "Fast" to the space,
    // "Alone" to the child object.
    Send("Fast");
    EventSystem::Send(child, new NamedEvent("Alone"));
    EXPECT_FALSE(Achieved("Lightspeed")) << "heard on its own object only";
    EXPECT_FALSE(Achieved("Unsupervised")) << "heard on the space only";
    {
        LogCapture capture(Logger::INFO);
        EventSystem::Send(fast, new NamedEvent("Fast"));
        Send("Alone");
        EXPECT_NE(capture.Text().find("Attempting to award an achievement: Lightspeed"), std::string::npos);
        EXPECT_NE(capture.Text().find("Attempting to award an achievement: Unsupervised"), std::string::npos);
    }
    EXPECT_TRUE(Achieved("Lightspeed"));
    EXPECT_TRUE(Achieved("Unsupervised"));

    // Every arrival is an attempt; one already held leaves the store as it was.
    const std::string stored = Store();
    LogCapture capture(Logger::INFO);
    EventSystem::Send(fast, new NamedEvent("Fast"));
    // The copy carries the same achievement and no event name, so it makes its attempt in the next
    // step.
    Make("PrologueAgain", new AwardOnEvent(*atStart));
    Step();
    EXPECT_NE(capture.Text().find("Attempting to award an achievement: Lightspeed"), std::string::npos);
    EXPECT_NE(capture.Text().find("Attempting to award an achievement: Prologue"), std::string::npos);
    // Comparing the whole text catches any rewritten field, not just a lost or doubled entry.
    EXPECT_EQ(Store(), stored);
}

} // namespace
} // namespace Halvern::Testing

namespace Halvern::Testing
{
namespace
{

// The game's own award object for the win screen (Assets/Archetypes.coglist).
class WinScreenAwards : public Awards
{
protected:
    std::string BattleState() const override { return "Battle"; }
    std::filesystem::path Folder() const override { return Root(); }
    // The level plays its music: the game's audio project, on a silent device.
    void SetUp() override
    {
        ASSERT_TRUE(UseNullAudioDevice());
        // Audio has to run before the base SetUp opens the level, and TearDown goes the other way
        // round, closing the level before the audio.
        AudioSystem::GetInstance()->Init();
        Awards::SetUp();
    }
    void TearDown() override
    {
        Awards::TearDown();
        AudioSystem::GetInstance()->Shutdown();
    }

    // Steam is started first so that awards land in an empty store. The clock is then set relative
    // to a reset at 100, so 420 s since the reset means a clock of 520. One step starts the
    // archetype's copy, and the names come back in the order of achievementApiNames, which the
    // expected lists must follow.
    std::vector<std::string> AwardedOnTheWinScreen(int actionCards, double secondsSinceReset)
    {
        StartSteam();
        AwardStartTime = 100.0f;
        TimeSystem::GetInstance()->currentTime = 100.0 + secondsSinceReset;
        ActionCardsPlayed = actionCards;
        space->AddObject(new GameObject(*Archetypes::GetArchetype("WinScreenAwards")));
        Step();
        std::vector<std::string> awarded;
        for (const char* name : SteamManager::achievementApiNames)
        {
            bool achieved = false;
            SteamUserStats()->GetAchievement(name, &achieved);
            if (achieved)
                awarded.emplace_back(name);
        }
        return awarded;
    }
};

TEST_F(WinScreenAwards, AFastWinWithoutActionCardsEarnsAllThree)
{
    EXPECT_EQ(AwardedOnTheWinScreen(0, 7 * 60.0),
              (std::vector<std::string>{"Down_goes_the_Queen", "Lightspeed", "Strategy,_shmategy"}));
}

TEST_F(WinScreenAwards, ASlowWinWithActionCardsEarnsTheQueenOnly)
{
    // 481 s is one second past eight minutes. The limit itself is set in the archetype, so
    // changing it there can break this test.
    EXPECT_EQ(AwardedOnTheWinScreen(2, 8 * 60.0 + 1.0), (std::vector<std::string>{"Down_goes_the_Queen"}));
}

} // namespace
} // namespace Halvern::Testing
