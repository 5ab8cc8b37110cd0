// Events, buses, parameters and sounds over the game's own audio project.

#include "AudioSystemFixture.h"
#include "DataFiles.h"
#include "Event.h"
#include "EventSystem.h"
#include "InputManager.h"
#include "Logger.h"
#include "SpaceManager.h"

#include <GLFW/glfw3.h>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// Event and bus paths are map keys and are matched exactly, capitals included; the tests below
// turn one letter to lower case to get an unknown path.
const std::string kForest = "event:/MUSIC/ForestMap/AdaptiveForestMusic";
const std::string kBoss = "event:/MUSIC/BossMap/Boss Music";
const std::string kLogo = "event:/SFX/UI_SFX/ZorvexLogo";
const std::string kClick = "event:/SFX/UI_SFX/UI_Click";
const std::string kMusicBus = "bus:/Master Bus/Music";
} // namespace

// The fixture's SetUp has already run Init, so this looks at the state that start-up leaves before
// anything plays.
TEST_F(GameAudio, StartsWithTheGroupsAndEveryListedEventAndBus)
{
    char name[16] = {};
    ASSERT_EQ(audio->soundGroup->getName(name, sizeof name), FMOD_OK);
    EXPECT_STREQ(name, "Sound");
    ASSERT_EQ(audio->streamGroup->getName(name, sizeof name), FMOD_OK);
    EXPECT_STREQ(name, "Stream");
    FMOD::ChannelGroup* parent = nullptr;
    // The group must hang under the master group, since that is the route by which its channels
    // are mixed and controlled with everything else.
    ASSERT_EQ(audio->soundGroup->getParentGroup(&parent), FMOD_OK);
    EXPECT_EQ(parent, audio->masterGroup);

    EXPECT_EQ(audio->banks.size(), 1u);
    // One instance per description is the rule the other tests lean on: a path that can be
    // described can also be played.
    EXPECT_EQ(audio->eventInstances.size(), audio->eventDescriptions.size());
    for (const std::string& event :
         {kForest, kBoss, kLogo, kClick, std::string("event:/SFX/UI_SFX/UI_Hover_Controller")})
        EXPECT_EQ(audio->eventInstances.count(event), 1u) << event;
    for (const char* bus : {"bus:/", "bus:/Master Bus", "bus:/Master Bus/Music", "bus:/Master Bus/SFX"})
        EXPECT_EQ(audio->buses.count(bus), 1u) << bus;
}

// Shutdown releases the Studio system (which ends its core system); Init after it starts
// afresh: events play, unknown ones throw, and each handler runs once.
TEST_F(GameAudio, ARestartStartsFreshAfterShutdownReleasedTheStudioSystem)
{
    // Both pointers are taken before Shutdown so that the old handles can still be questioned once
    // the audio system has dropped them.
    FMOD::Studio::System* first = audio->studioSystem;
    FMOD::System* firstCore = audio->coreSystem;
    audio->Shutdown();
    EXPECT_FALSE(first->isValid());
    EXPECT_EQ(firstCore->update(), FMOD_ERR_INVALID_HANDLE) << "the core system went with it";

    audio->Init();
    audio->PlayEvent(kForest);
    EXPECT_TRUE(audio->IsEventPlaying(kForest));
    // The condition never holds, so this simply runs updates for 0.05 s and ignores the -1 that
    // comes back. The started event needs those updates before its channel can be counted.
    UpdateUntil([] { return false; }, 0.05);
    EXPECT_EQ(ChannelsPlaying(), 1);
    EXPECT_EQ(ThrownText([&] { audio->PlayEvent("event:/Nowhere"); }), "Tried to play an unknown FMOD studio event.");
    LogCapture log;
    EXPECT_NE(ThrownText([&] { EventSystem::Send(audio, new ChangeVolumeEvent("bus:/Nowhere", 0.5f)); }), "");
    const std::string text = log.Text();
    // The first and the last position of the warning agree as long as it is not repeated in the
    // log.
    EXPECT_EQ(text.find("unkown FMOD studio bus"), text.rfind("unkown FMOD studio bus")) << text;
}

// The engine's tear-down deletes every handler; the audio system of the next start in the same
// process connects its own again, once.
TEST_F(GameAudio, ARestartAfterTheEnginesTearDownHearsItsEventsAgain)
{
    // The order copies an engine restart: the system goes down first, then every handler is
    // deleted, and Init has to connect the handlers again for the events below to arrive.
    audio->Shutdown();
    EventSystem::DeleteAllHandlers();
    audio->Init();
    audio->Init(); // a second start without a tear-down adds nothing

    // Each of the three routes into the audio system is tried in turn: a volume event sent to it,
    // a key press from the input manager, and a named event sent to the space manager.
    EventSystem::Send(audio, new ChangeVolumeEvent(kMusicBus, 0.25f));
    EXPECT_FLOAT_EQ(BusVolume(kMusicBus), 0.25f);
    InputManager::OnKey(nullptr, GLFW_KEY_ESCAPE, 0, GLFW_PRESS, 0);
    EXPECT_FLOAT_EQ(Parameter(kForest, "parameter:/Pausing"), 1.0f);
    EventSystem::Send(SpaceManager::GetInstance(), new NamedEvent("PauseScreenClosed"));
    EXPECT_FLOAT_EQ(Parameter(kBoss, "parameter:/Pausing"), 0.0f);

    LogCapture log;
    EXPECT_NE(ThrownText([&] { EventSystem::Send(audio, new ChangeVolumeEvent("bus:/Nowhere", 0.5f)); }), "");
    const std::string text = log.Text();
    // Taken together the two checks mean exactly once: the warning is found at all, and its first
    // position is also its last.
    EXPECT_NE(text.find("unkown FMOD studio bus"), std::string::npos);
    EXPECT_EQ(text.find("unkown FMOD studio bus"), text.rfind("unkown FMOD studio bus")) << text;
}

TEST_F(GameAudio, ChangeVolumeEventClampsTheVolumeIntoZeroToOne)
{
    // Pairs of the volume sent and the volume the bus must then report: 1.5 comes back as 1 and
    // -0.2 as 0, while 0.35 and both ends of the range pass unchanged.
    const std::pair<float, float> cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.35f, 0.35f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (auto [sent, set] : cases)
    {
        EventSystem::Send(audio, new ChangeVolumeEvent(kMusicBus, sent));
        EXPECT_FLOAT_EQ(BusVolume(kMusicBus), set) << sent;
    }
}

TEST_F(GameAudio, AnUnknownBusWarnsAndThrows)
{
    LogCapture log;
    // The path differs from the real music bus in one small letter, which is enough to make it
    // unknown.
    const std::string thrown =
        ThrownText([&] { EventSystem::Send(audio, new ChangeVolumeEvent("bus:/Master Bus/music", 0.5f)); });
    EXPECT_EQ(thrown, "Tried to modify an unkown FMOD studio bus.");
    EXPECT_NE(log.Text().find("Tried to modify an unkown FMOD studio bus."), std::string::npos);
    // The failed change must not leak into the bus with the similar name, which keeps its starting
    // volume of 1.
    EXPECT_FLOAT_EQ(BusVolume(kMusicBus), 1.0f);
}

TEST_F(GameAudio, PlayingAPlayingEventRestartsItsOneInstance)
{
    audio->PlayEvent(kForest);
    EXPECT_TRUE(audio->IsEventPlaying(kForest));
    UpdateUntil([] { return false; }, 0.1);
    EXPECT_EQ(ChannelsPlaying(), 1);
    // The second play comes while the first still sounds. Had it made another instance, two
    // channels would be counted after the updates; a restart leaves one.
    audio->PlayEvent(kForest);
    UpdateUntil([] { return false; }, 0.05);
    EXPECT_EQ(ChannelsPlaying(), 1);
    int instances = 0;
    // FMOD's own count is asked for, because an extra instance would not show in a map that holds
    // one entry per path.
    ASSERT_EQ(audio->eventDescriptions.at(kForest)->getInstanceCount(&instances), FMOD_OK);
    EXPECT_EQ(instances, 1);
    EXPECT_TRUE(audio->IsEventPlaying(kForest));
}

TEST_F(GameAudio, TheClickIsAOneShotThatStopsAfterItsLength)
{
    int length = 0;
    ASSERT_EQ(audio->eventDescriptions.at(kClick)->getLength(&length), FMOD_OK);
    ASSERT_GT(length, 0);
    audio->PlayEvent(kClick);
    EXPECT_TRUE(audio->IsEventPlaying(kClick));
    const double took = UpdateUntil([&] { return !audio->IsEventPlaying(kClick); });
    // The length is in milliseconds. A click of 500 ms, for example, would have to stop between
    // 0.45 s and 1.0 s. If it never stopped, UpdateUntil would return -1 and fail this lower
    // bound.
    EXPECT_GE(took, length / 1000.0 * 0.9);
    EXPECT_LT(took, length / 1000.0 + 0.5);
}

TEST_F(GameAudio, StopEventStopsAtOnceAndStopAllEventsStopsEveryInstance)
{
    audio->PlayEvent(kForest);
    audio->StopEvent(kForest);
    // No update runs between the stop and this question, so the event has to count as stopped
    // right after the call.
    EXPECT_FALSE(audio->IsEventPlaying(kForest));

    for (const std::string& event : {kForest, kBoss, kLogo})
        audio->PlayEvent(event);
    audio->StopAllEvents();
    for (auto& [path, instance] : audio->eventInstances)
        EXPECT_FALSE(audio->IsEventPlaying(path)) << path;
    // The instances already report stopped, but the channels are counted only after some updates
    // have let FMOD finish with them.
    UpdateUntil([] { return false; }, 0.05);
    EXPECT_EQ(ChannelsPlaying(), 0);
}

TEST_F(GameAudio, UnknownEventsWarnAndThrowExceptForAParameterWhichOnlyWarns)
{
    // The text is expected in the log in each case, and as the thrown message too where throws is
    // set.
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* text;
        bool throws;
    };
    const std::string unknown = "event:/MUSIC/ForestMap/adaptiveForestMusic";
    const Case cases[] = {
        {"play", [&] { audio->PlayEvent(unknown); }, "Tried to play an unknown FMOD studio event.", true},
        {"stop", [&] { audio->StopEvent(unknown); }, "Tried to stop an unknown FMOD studio event.", true},
        {"playing", [&] { audio->IsEventPlaying(unknown); }, "Tried to get data about an unknown FMOD studio event.",
         true},
        {"parameter", [&] { audio->SetEventParameter(unknown, "parameter:/Pausing", 1.0f); },
         "Tried to play an unknown FMOD studio event.", false},
    };
    for (const Case& c : cases)
    {
        // A capture per case matters because "play" and "parameter" share one text: with a common
        // log, the warning of the first would satisfy the check of the last.
        LogCapture warnings(Logger::WARNING);
        const std::string thrown = ThrownText(c.call);
        // ThrownText gives an empty string when nothing was thrown, which is what the parameter
        // case must produce.
        EXPECT_EQ(thrown, c.throws ? c.text : "") << c.what;
        EXPECT_NE(warnings.Text().find(c.text), std::string::npos) << c.what;
    }
}

TEST_F(GameAudio, AnUndeclaredParameterIsAnFmodError)
{
    LogCapture log;
    // The logo event is known, so the call gets past the check for unknown events and reaches
    // FMOD, which refuses the parameter. That failure throws, unlike an unknown event given to the
    // same method.
    const std::string thrown = ThrownText([&] { audio->SetEventParameter(kLogo, "parameter:/Pausing", 1.0f); });
    EXPECT_EQ(thrown, FMOD_ErrorString(FMOD_ERR_EVENT_NOTFOUND));
    EXPECT_NE(log.Text().find("FMOD ERROR: " + thrown), std::string::npos);
}

TEST_F(GameAudio, EscapeRaisesPausingOnBothMusicEventsAndClosingThePauseScreenLowersIt)
{
    // Another key goes first, to show that the parameter stays at 0 unless the key is Escape.
    InputManager::OnKey(nullptr, GLFW_KEY_P, 0, GLFW_PRESS, 0);
    EXPECT_FLOAT_EQ(Parameter(kForest, "parameter:/Pausing"), 0.0f);
    EXPECT_FLOAT_EQ(Parameter(kBoss, "parameter:/Pausing"), 0.0f);

    InputManager::OnKey(nullptr, GLFW_KEY_ESCAPE, 0, GLFW_PRESS, 0);
    EXPECT_FLOAT_EQ(Parameter(kForest, "parameter:/Pausing"), 1.0f);
    EXPECT_FLOAT_EQ(Parameter(kBoss, "parameter:/Pausing"), 1.0f);

    // The message goes to the space manager, not to the audio system, so this also covers the
    // audio system listening there.
    EventSystem::Send(SpaceManager::GetInstance(), new NamedEvent("PauseScreenClosed"));
    EXPECT_FLOAT_EQ(Parameter(kForest, "parameter:/Pausing"), 0.0f);
    EXPECT_FLOAT_EQ(Parameter(kBoss, "parameter:/Pausing"), 0.0f);
}

TEST_F(GameAudio, UnloadSoundReleasesALoadedSoundAndWarnsForOneNeverLoaded)
{
    const std::string path = "Assets/Audio/Sounds/UI_Click.flac";
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(
        audio->coreSystem->createSound(path.c_str(), FMOD_CREATECOMPRESSEDSAMPLE | FMOD_LOOP_OFF, nullptr, &sound),
        FMOD_OK);
    // The sound is entered in the map by hand, so that unloading is tested without a sound player;
    // from here on UnloadSound is what releases it.
    audio->sounds[path] = sound;
    EXPECT_TRUE(audio->HasSound(path));
    {
        LogCapture log;
        audio->UnloadSound(path);
        EXPECT_EQ(log.Text(), "");
    }
    EXPECT_FALSE(audio->HasSound(path));
    FMOD_MODE mode = 0;
    // Leaving the map is not enough: the handle must be dead as well, or the sound would stay in
    // memory with nothing pointing to it.
    EXPECT_EQ(sound->getMode(&mode), FMOD_ERR_INVALID_HANDLE);

    LogCapture log;
    // The same path a second time finds no entry, so it takes the warning branch and does not
    // release twice.
    audio->UnloadSound(path);
    EXPECT_NE(log.Text().find("Tried to unload the sound 'Assets/Audio/Sounds/UI_Click.flac', but this sound had never "
                              "been loaded."),
              std::string::npos)
        << log.Text();
}

TEST(AudioSystemResults, CheckResultPassesOkAndLogsAndThrowsFmodsTextOtherwise)
{
    EXPECT_EQ(ThrownText([] { AudioSystem::CheckResult(FMOD_OK); }), "");
    // Each failing result must give the same FMOD text twice, once thrown as it is and once logged
    // behind the "FMOD ERROR: " prefix.
    for (FMOD_RESULT result : {FMOD_ERR_INVALID_HANDLE, FMOD_ERR_FILE_NOTFOUND, FMOD_ERR_EVENT_NOTFOUND})
    {
        LogCapture log;
        const std::string text = FMOD_ErrorString(result);
        EXPECT_EQ(ThrownText([&] { AudioSystem::CheckResult(result); }), text);
        EXPECT_NE(log.Text().find("FMOD ERROR: " + text), std::string::npos) << text;
    }
}

TEST_F(GameAudio, AfterShutdownEveryOperationIsQuietAndEveryHandleReleased)
{
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(audio->coreSystem->createSound("Assets/Audio/Sounds/UI_Click.flac", FMOD_CREATECOMPRESSEDSAMPLE, nullptr,
                                             &sound),
              FMOD_OK);
    audio->sounds["Assets/Audio/Sounds/UI_Click.flac"] = sound;
    audio->PlayEvent(kForest);
    // The handles are fetched now because Shutdown empties the maps, and afterwards there would be
    // no way to ask whether they were released.
    FMOD::Studio::EventInstance* instance = audio->eventInstances.at(kForest);
    FMOD::Studio::Bus* bus = audio->buses.at(kMusicBus);

    audio->Shutdown();
    EXPECT_FALSE(instance->isValid());
    EXPECT_FALSE(bus->isValid());
    FMOD_MODE mode = 0;
    EXPECT_EQ(sound->getMode(&mode), FMOD_ERR_INVALID_HANDLE);
    EXPECT_TRUE(audio->sounds.empty());
    EXPECT_TRUE(audio->eventInstances.empty());
    EXPECT_TRUE(audio->buses.empty());

    // As the sound players of spaces torn down after the audio system do.
    LogCapture log(Logger::DEBUG);
    // A known and an unknown path must behave alike here. While the system runs the unknown one
    // throws, but after Shutdown both calls do nothing and report not playing.
    for (const std::string& event : {kForest, std::string("event:/Unknown")})
    {
        EXPECT_NO_THROW(audio->PlayEvent(event));
        EXPECT_NO_THROW(audio->StopEvent(event));
        EXPECT_NO_THROW(audio->SetEventParameter(event, "parameter:/Pausing", 1.0f));
        EXPECT_FALSE(audio->IsEventPlaying(event));
    }
    EXPECT_NO_THROW(EventSystem::Send(audio, new ChangeVolumeEvent(kMusicBus, 0.5f)));
    EXPECT_NO_THROW(audio->UnloadSound("Assets/Audio/Sounds/UI_Click.flac"));
    EXPECT_NO_THROW(audio->StopAllEvents());
    EXPECT_NO_THROW(InputManager::OnKey(nullptr, GLFW_KEY_ESCAPE, 0, GLFW_PRESS, 0));
    EXPECT_NO_THROW(audio->Update(0.016f));
    // Shutting down twice is allowed, and the fixture relies on it, since TearDown calls Shutdown
    // again after this test.
    EXPECT_NO_THROW(audio->Shutdown());
    // The capture starts at DEBUG level and spans all the calls above, so a single message from
    // one of them fails the test.
    EXPECT_EQ(log.Text(), "");
}
