/*
 * Plays events from small generated banks and checks the states, timings, volumes and error codes
 * that the Studio API reports, without listening to the output. The parameterised tests share a
 * fixture that writes two tones and a bank naming them, starts the system and loads the bank, once
 * for each of two devices. Time is real: a test starts an instance, keeps updating until its state
 * changes, and compares the seconds taken with loose bounds around the tone's length. The plain
 * tests build their own fixture or system, for refused banks, system lifetime, error texts and
 * voice stealing. Those that read error reports install a callback that fills one shared list, and
 * put the default logging back when they finish.
 */
#include "AudioFixture.h"

#include <cmath>
#include <vector>

using namespace Halvern::Testing;

namespace
{

// Two buses under the master, a one-shot, a loop with a fade-out and declared parameters.
class Studio : public AudioFixture, public testing::TestWithParam<Device>
{
protected:
    // The bank is written first, since that needs no running system. Loading does: loadBankFile on
    // an uninitialised system returns FMOD_ERR_STUDIO_UNINITIALIZED.
    void SetUp() override
    {
        // The lengths of these two tones, 0.3 s and 0.5 s, are what the time bounds in the tests
        // are built on. Changing either means revisiting those bounds.
        std::string blip = Tone("blip.wav", 440.0, 0.3);
        std::string bed = Tone("bed.ogg", 220.0, 0.5, SoundFormat::Ogg);
        bank = Bank("Master", R"({
            "buses": ["bus:/", "bus:/Master Bus", "bus:/Master Bus/Music", "bus:/Master Bus/SFX"],
            "events": [
                {"path": "event:/SFX/Blip", "sound": ")" +
                                  blip + R"(", "bus": "bus:/Master Bus/SFX", "volume": 0.5},
                {"path": "event:/MUSIC/Bed", "sound": ")" +
                                  bed + R"(", "bus": "bus:/Master Bus/Music",
                 "loop": true, "stream": true, "fadeOut": 0.2,
                 "parameters": [
                     {"name": "parameter:/Pausing", "volume": [1.0, 0.25]},
                     {"name": "parameter:/Glide", "minimum": -1.0, "maximum": 1.0, "seekSpeed": 2.0,
                      "pitch": [0.5, 1.5]}
                 ]}
            ]})");
        if (!Start(GetParam()))
            return;
        ASSERT_EQ(studio->loadBankFile(bank.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &master), FMOD_OK);
    }

    // Path of the bank file, kept so that a test can load the same bank a second time.
    std::string bank;
    FMOD::Studio::Bank* master = nullptr;
};

// Every TEST_P below runs once per device, so its expectations must hold on both.
INSTANTIATE_TEST_SUITE_P(Devices, Studio, testing::Values(Device::Null, Device::None), DeviceName);

TEST_P(Studio, OneShotTurnsToStoppedAfterItsLength)
{
    FMOD::Studio::EventInstance* blip = Instance("event:/SFX/Blip");
    EXPECT_EQ(State(blip), FMOD_STUDIO_PLAYBACK_STOPPED);
    ASSERT_EQ(blip->start(), FMOD_OK);
    EXPECT_EQ(State(blip), FMOD_STUDIO_PLAYBACK_PLAYING);
    double took = UpdateUntil([&] { return State(blip) == FMOD_STUDIO_PLAYBACK_STOPPED; });
    // The tone lasts 0.3 s. The lower bound catches a voice cut short, while the upper one leaves
    // room for a slow machine.
    EXPECT_GT(took, 0.25);
    EXPECT_LT(took, 1.0);
    // Starting from -1 means that a zero can only have come from the call.
    int playing = -1;
    EXPECT_EQ(core->getChannelsPlaying(&playing), FMOD_OK);
    EXPECT_EQ(playing, 0);
}

TEST_P(Studio, StartOnAPlayingInstanceRestartsItsOneVoice)
{
    FMOD::Studio::EventInstance* blip = Instance("event:/SFX/Blip");
    auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(blip->start(), FMOD_OK);
    UpdateFor(0.2);
    ASSERT_EQ(blip->start(), FMOD_OK);
    int playing = 0;
    EXPECT_EQ(core->getChannelsPlaying(&playing), FMOD_OK);
    // Two voices here would mean that the second start had layered a new voice over the old one
    // instead of replacing it.
    EXPECT_EQ(playing, 1);
    EXPECT_GT(UpdateUntil([&] { return State(blip) == FMOD_STUDIO_PLAYBACK_STOPPED; }), 0.0);
    // The restart played the whole sound again.
    EXPECT_GT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 0.45);
}

TEST_P(Studio, LoopPlaysOnUntilStoppedAndFadesOutWhenAllowed)
{
    FMOD::Studio::EventInstance* bed = Instance("event:/MUSIC/Bed");
    ASSERT_EQ(bed->start(), FMOD_OK);
    UpdateFor(0.7); // longer than the sound
    EXPECT_EQ(State(bed), FMOD_STUDIO_PLAYBACK_PLAYING);

    ASSERT_EQ(bed->stop(FMOD_STUDIO_STOP_ALLOWFADEOUT), FMOD_OK);
    // The state changes within the stop call itself, with no update in between. Only the move on
    // to STOPPED has to wait for the fade.
    EXPECT_EQ(State(bed), FMOD_STUDIO_PLAYBACK_STOPPING);
    double took = UpdateUntil([&] { return State(bed) == FMOD_STUDIO_PLAYBACK_STOPPED; });
    // The bank gives this event a fade-out of 0.2 s.
    EXPECT_GT(took, 0.15);
    EXPECT_LT(took, 1.0);

    // A stopped instance can be started again. The immediate stop skips the fade, so STOPPED is
    // expected with no update at all.
    ASSERT_EQ(bed->start(), FMOD_OK);
    ASSERT_EQ(bed->stop(FMOD_STUDIO_STOP_IMMEDIATE), FMOD_OK);
    EXPECT_EQ(State(bed), FMOD_STUDIO_PLAYBACK_STOPPED);
}

TEST_P(Studio, PausedInstanceKeepsItsPlaceInTime)
{
    FMOD::Studio::EventInstance* blip = Instance("event:/SFX/Blip");
    ASSERT_EQ(blip->start(), FMOD_OK);
    ASSERT_EQ(blip->setPaused(true), FMOD_OK);
    UpdateFor(0.5);
    // The pause outlasts the 0.3 s tone, so an instance whose time still ran would have stopped by
    // now. A paused instance also reports PLAYING, so State can't be used to detect a pause.
    EXPECT_EQ(State(blip), FMOD_STUDIO_PLAYBACK_PLAYING);
    ASSERT_EQ(blip->setPaused(false), FMOD_OK);
    double took = UpdateUntil([&] { return State(blip) == FMOD_STUDIO_PLAYBACK_STOPPED; });
    // Nearly the whole tone must still be left to play, because the pause came straight after the
    // start.
    EXPECT_GT(took, 0.2);
}

TEST_P(Studio, ParametersAreDeclaredClampedAndGlideAtTheirSeekSpeed)
{
    FMOD::Studio::EventInstance* bed = Instance("event:/MUSIC/Bed");
    ASSERT_EQ(bed->start(), FMOD_OK);
    float value = -1.0f;
    float final = -1.0f;

    // No seek speed: at once, and the volume follows [1.0, 0.25].
    ASSERT_EQ(bed->setParameterByName("parameter:/Pausing", 5.0f), FMOD_OK);
    ASSERT_EQ(bed->getParameterByName("parameter:/Pausing", &value, &final), FMOD_OK);
    // The first output is the value as set, here 5.0 clamped to the default maximum of 1.0. The
    // second is the value in effect, and the two differ while a parameter glides.
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(final, 1.0f);
    EXPECT_EQ(bed->getVolume(&value, &final), FMOD_OK);
    // The parameter leaves the instance's own volume at 1.0 and shows only in the final volume.
    EXPECT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(final, 0.25f);
    ASSERT_EQ(bed->setParameterByName("parameter:/Pausing", 0.0f), FMOD_OK);
    EXPECT_EQ(bed->getVolume(&value, &final), FMOD_OK);
    EXPECT_FLOAT_EQ(final, 1.0f);

    // Seek speed 2 per second from 0 to 1: about half a second.
    ASSERT_EQ(bed->setParameterByName("parameter:/Glide", 1.0f), FMOD_OK);
    ASSERT_EQ(bed->getParameterByName("parameter:/Glide", &value, &final), FMOD_OK);
    EXPECT_EQ(value, 1.0f);
    // The target is reported at once, but the value in effect has barely left 0, since no update
    // has run since the set.
    EXPECT_LT(final, 0.5f);
    // The condition refreshes both variables on each pass. An exact comparison works because the
    // glide lands on its target instead of merely nearing it.
    double took = UpdateUntil([&] {
        bed->getParameterByName("parameter:/Glide", &value, &final);
        return final == 1.0f;
    });
    EXPECT_GT(took, 0.4);
    EXPECT_LT(took, 1.5);
    EXPECT_EQ(bed->getPitch(&value, &final), FMOD_OK);
    EXPECT_FLOAT_EQ(final, 1.5f);
    // The last argument skips the seek speed. Gliding from 1 to -1 at 2 per second would take a
    // full second, yet the pitch is expected at its lower end immediately.
    ASSERT_EQ(bed->setParameterByName("parameter:/Glide", -1.0f, true), FMOD_OK);
    EXPECT_EQ(bed->getPitch(&value, &final), FMOD_OK);
    EXPECT_FLOAT_EQ(final, 0.5f);

    EXPECT_EQ(bed->setParameterByName("parameter:/Unknown", 1.0f), FMOD_ERR_EVENT_NOTFOUND);
    // Names are matched whole, so leaving off the "parameter:/" prefix finds nothing.
    EXPECT_EQ(bed->setParameterByName("Pausing", 1.0f), FMOD_ERR_EVENT_NOTFOUND);
    // Unusable arguments get a different error from names that are merely unknown.
    EXPECT_EQ(bed->setParameterByName("parameter:/Pausing", NAN), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(bed->setParameterByName(nullptr, 1.0f), FMOD_ERR_INVALID_PARAM);
}

TEST_P(Studio, PitchFromParametersChangesHowLongAOneShotLasts)
{
    std::string fast = Tone("fast.wav", 440.0, 0.6);
    std::string path = Bank("Fast", R"({"events": [{"path": "event:/Fast", "sound": ")" + fast +
                                        R"(", "parameters": [{"name": "parameter:/Speed", "pitch": [1.0, 3.0]}]}]})");
    FMOD::Studio::Bank* extra = nullptr;
    ASSERT_EQ(studio->loadBankFile(path.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &extra), FMOD_OK);
    FMOD::Studio::EventInstance* instance = Instance("event:/Fast");
    // Set before the start so that the whole sound plays at triple pitch: 0.6 s / 3 = 0.2 s. At
    // normal pitch it would overrun the upper bound of 0.45 s.
    ASSERT_EQ(instance->setParameterByName("parameter:/Speed", 1.0f), FMOD_OK);
    ASSERT_EQ(instance->start(), FMOD_OK);
    double took = UpdateUntil([&] { return State(instance) == FMOD_STUDIO_PLAYBACK_STOPPED; });
    EXPECT_GT(took, 0.15);
    EXPECT_LT(took, 0.45);
}

TEST_P(Studio, BusVolumesMultiplyDownTheirPaths)
{
    FMOD::Studio::Bus* root = nullptr;
    FMOD::Studio::Bus* group = nullptr;
    FMOD::Studio::Bus* music = nullptr;
    ASSERT_EQ(studio->getBus("bus:/", &root), FMOD_OK);
    ASSERT_EQ(studio->getBus("bus:/Master Bus", &group), FMOD_OK);
    ASSERT_EQ(studio->getBus("bus:/Master Bus/Music", &music), FMOD_OK);
    float volume = -1.0f;
    float final = -1.0f;
    EXPECT_EQ(music->getVolume(&volume, &final), FMOD_OK);
    EXPECT_EQ(volume, 1.0f);
    EXPECT_EQ(final, 1.0f);
    EXPECT_EQ(root->setVolume(0.5f), FMOD_OK);
    EXPECT_EQ(group->setVolume(0.5f), FMOD_OK);
    EXPECT_EQ(music->setVolume(2.0f), FMOD_OK);
    EXPECT_EQ(music->getVolume(&volume, &final), FMOD_OK);
    EXPECT_EQ(volume, 2.0f);
    // 0.5 for the root, times 0.5 for the group, times 2.0 for the bus itself gives 0.5. A bus's
    // own volume may exceed 1.0 and is not clamped.
    EXPECT_FLOAT_EQ(final, 0.5f);
    EXPECT_EQ(music->setVolume(-0.1f), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(music->setVolume(INFINITY), FMOD_ERR_INVALID_PARAM);

    // A paused bus holds its events in time; stopAllEvents reaches the events below it.
    FMOD::Studio::Bus* sfx = nullptr;
    ASSERT_EQ(studio->getBus("bus:/Master Bus/SFX", &sfx), FMOD_OK);
    FMOD::Studio::EventInstance* blip = Instance("event:/SFX/Blip");
    FMOD::Studio::EventInstance* bed = Instance("event:/MUSIC/Bed");
    ASSERT_EQ(blip->start(), FMOD_OK);
    ASSERT_EQ(bed->start(), FMOD_OK);
    // Pausing the group, one level above both events' buses, must hold them too. Otherwise the 0.3
    // s blip would end during the 0.5 s wait.
    ASSERT_EQ(group->setPaused(true), FMOD_OK);
    UpdateFor(0.5);
    EXPECT_EQ(State(blip), FMOD_STUDIO_PLAYBACK_PLAYING);
    ASSERT_EQ(sfx->stopAllEvents(FMOD_STUDIO_STOP_IMMEDIATE), FMOD_OK);
    EXPECT_EQ(State(blip), FMOD_STUDIO_PLAYBACK_STOPPED);
    // The bed sits on a sibling bus, so stopping the SFX bus must leave it alone.
    EXPECT_EQ(State(bed), FMOD_STUDIO_PLAYBACK_PLAYING);
    // The bed is two levels below the root, and the group between them is still paused. The stop
    // has to get through regardless.
    ASSERT_EQ(root->stopAllEvents(FMOD_STUDIO_STOP_IMMEDIATE), FMOD_OK);
    EXPECT_EQ(State(bed), FMOD_STUDIO_PLAYBACK_STOPPED);
}

TEST_P(Studio, LookupsAreExactAndFailuresLeaveNothing)
{
    FMOD::Studio::EventDescription* description = nullptr;
    FMOD::Studio::Bus* bus = nullptr;
    // The near misses differ from a real path by letter case, a trailing space or a lost first
    // letter, so no trimming or case folding may creep into the lookup.
    for (const char* path : {"event:/SFX/blip", "event:/SFX/Blip ", "vent:/SFX/Blip", ""})
    {
        // Any non-null value would do, and it is never dereferenced. It shows that a failed lookup
        // clears the caller's pointer instead of leaving it as it was.
        description = reinterpret_cast<FMOD::Studio::EventDescription*>(&description);
        EXPECT_EQ(studio->getEvent(path, &description), FMOD_ERR_EVENT_NOTFOUND) << path;
        EXPECT_EQ(description, nullptr);
    }
    EXPECT_EQ(studio->getBus("bus:/Master Bus/music", &bus), FMOD_ERR_EVENT_NOTFOUND);
    EXPECT_EQ(bus, nullptr);
    EXPECT_EQ(studio->getEvent(nullptr, &description), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(studio->getEvent("event:/SFX/Blip", nullptr), FMOD_ERR_INVALID_PARAM);
}

TEST_P(Studio, UnloadingABankInvalidatesItsEventsInstancesAndBuses)
{
    FMOD::Studio::EventDescription* description = nullptr;
    ASSERT_EQ(studio->getEvent("event:/MUSIC/Bed", &description), FMOD_OK);
    FMOD::Studio::EventInstance* bed = Instance("event:/MUSIC/Bed");
    FMOD::Studio::Bus* music = nullptr;
    ASSERT_EQ(studio->getBus("bus:/Master Bus/Music", &music), FMOD_OK);
    ASSERT_EQ(bed->start(), FMOD_OK);

    FMOD::Studio::Bank* again = nullptr;
    // Loading the same file twice is an error, not a second reference, and the output pointer
    // stays null.
    EXPECT_EQ(studio->loadBankFile(bank.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &again), FMOD_ERR_EVENT_ALREADY_LOADED);
    EXPECT_EQ(again, nullptr);

    // The bed is still playing at this point. Unloading must stop its voice as well as invalidate
    // the handles, which the channel count below confirms.
    ASSERT_EQ(master->unload(), FMOD_OK);
    EXPECT_FALSE(master->isValid());
    EXPECT_FALSE(description->isValid());
    EXPECT_FALSE(bed->isValid());
    EXPECT_FALSE(music->isValid());
    // Stale handles can still be called and answer with an error, so callers may hold on to one
    // past an unload.
    EXPECT_EQ(bed->start(), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(master->unload(), FMOD_ERR_INVALID_HANDLE);
    int playing = -1;
    EXPECT_EQ(core->getChannelsPlaying(&playing), FMOD_OK);
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(studio->getEvent("event:/MUSIC/Bed", &description), FMOD_ERR_EVENT_NOTFOUND);

    // Loaded again it is all there anew.
    ASSERT_EQ(studio->loadBankFile(bank.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &master), FMOD_OK);
    // The handles from before the unload stay dead, so a fresh instance has to be made from the
    // reloaded bank.
    EXPECT_EQ(Instance("event:/MUSIC/Bed")->start(), FMOD_OK);
}

TEST_P(Studio, ReleaseAllInstancesAndInstanceRelease)
{
    FMOD::Studio::EventDescription* description = nullptr;
    ASSERT_EQ(studio->getEvent("event:/SFX/Blip", &description), FMOD_OK);
    FMOD::Studio::EventInstance* first = Instance("event:/SFX/Blip");
    FMOD::Studio::EventInstance* second = Instance("event:/SFX/Blip");
    int count = 0;
    EXPECT_EQ(description->getInstanceCount(&count), FMOD_OK);
    EXPECT_EQ(count, 2);
    bool oneshot = false;
    EXPECT_EQ(description->isOneshot(&oneshot), FMOD_OK);
    EXPECT_TRUE(oneshot);
    int length = 0;
    EXPECT_EQ(description->getLength(&length), FMOD_OK);
    // Lengths are in milliseconds: the 0.3 s tone gives 300.
    EXPECT_EQ(length, 300);

    // A released instance plays to its end, then goes.
    ASSERT_EQ(first->start(), FMOD_OK);
    // The handle dies and the instance count drops at once, while the voice sounds on. From here
    // only the core system's channel count shows that it is still playing.
    ASSERT_EQ(first->release(), FMOD_OK);
    EXPECT_FALSE(first->isValid());
    EXPECT_EQ(description->getInstanceCount(&count), FMOD_OK);
    EXPECT_EQ(count, 1);
    int playing = 0;
    EXPECT_EQ(core->getChannelsPlaying(&playing), FMOD_OK);
    EXPECT_EQ(playing, 1);
    UpdateUntil([&] {
        core->getChannelsPlaying(&playing);
        return playing == 0;
    });
    EXPECT_EQ(playing, 0);

    ASSERT_EQ(second->start(), FMOD_OK);
    // Unlike release on a single instance, this cuts the voice off: the channel count must be zero
    // without an update.
    ASSERT_EQ(description->releaseAllInstances(), FMOD_OK);
    EXPECT_FALSE(second->isValid());
    EXPECT_EQ(core->getChannelsPlaying(&playing), FMOD_OK);
    EXPECT_EQ(playing, 0);
}

// Each case: the bank's body, the result, and words the report must hold.
struct BadBank
{
    // Serves as the bank's file name as well, and the report has to mention it.
    const char* name;
    std::string body;
    FMOD_RESULT result;
    // A fragment to be found anywhere in the joined reports, not the full message.
    std::string words;
};

// Shared by the tests that install Collect, since the callback has no argument through which to
// pass a list of its own. Each use clears it first.
std::vector<std::string> reports;

// Copies the message into a string, so nothing depends on how long the pointer stays valid.
FMOD_RESULT Collect(FMOD_DEBUG_FLAGS, const char*, int, const char*, const char* message)
{
    reports.push_back(message);
    return FMOD_OK;
}

TEST(StudioBanks, BadBanksAreRefusedWithAReportSayingWhy)
{
    AudioFixture fixture;
    std::string tone = fixture.Tone("tone.wav", 440.0, 0.1);
    std::string ok = "\"sound\": \"" + tone + "\"";
    // Most cases declare the same path, event:/A, so a refused bank that left its event behind
    // would disturb the later ones. NotSound names its own bank file as the sound: the file exists
    // but is not audio, which separates a decoding failure from the missing file in NoSound. Deep
    // never closes its brackets, while DeepInside closes them all, so depth is refused even where
    // the nesting is balanced.
    std::vector<BadBank> cases = {
        {"NotJson", "{\"events\": [", FMOD_ERR_FORMAT, "not JSON"},
        {"Unknown", "{\"events\": [{\"path\": \"event:/A\", " + ok + ", \"lop\": true}]}", FMOD_ERR_FORMAT,
         "unknown member \"lop\""},
        {"NoPath", "{\"events\": [{" + ok + "}]}", FMOD_ERR_FORMAT, "\"path\" is missing"},
        {"BadPath", "{\"events\": [{\"path\": \"SFX/A\", " + ok + "}]}", FMOD_ERR_FORMAT, "begin with \"event:/\""},
        {"NoBus", "{\"events\": [{\"path\": \"event:/A\", " + ok + ", \"bus\": \"bus:/Nowhere\"}]}", FMOD_ERR_FORMAT,
         "\"bus:/Nowhere\", which no loaded bank declares"},
        {"NoSound", "{\"events\": [{\"path\": \"event:/A\", \"sound\": \"" + fixture.folder + "/none.wav\"}]}",
         FMOD_ERR_FILE_NOTFOUND, "none.wav"},
        {"NotSound", "{\"events\": [{\"path\": \"event:/A\", \"sound\": \"" + fixture.folder + "/NotSound.bank\"}]}",
         FMOD_ERR_FORMAT, "cannot decode"},
        {"Volume", "{\"events\": [{\"path\": \"event:/A\", " + ok + ", \"volume\": -1.0}]}", FMOD_ERR_FORMAT,
         "\"volume\" must be a non-negative number"},
        {"Range",
         "{\"events\": [{\"path\": \"event:/A\", " + ok +
             ", \"parameters\": [{\"name\": \"p\", \"minimum\": 1.0, \"maximum\": 0.0}]}]}",
         FMOD_ERR_FORMAT, "\"maximum\" is below \"minimum\""},
        {"Twice",
         "{\"events\": [{\"path\": \"event:/A\", " + ok + ", \"parameters\": [{\"name\": \"p\"}, {\"name\": \"p\"}]}]}",
         FMOD_ERR_FORMAT, "declared twice"},
        {"BusPath", "{\"buses\": [\"Master\"]}", FMOD_ERR_FORMAT, "beginning with \"bus:/\""},
        // Nesting is refused at its limit, before it could exhaust the stack.
        {"Deep", std::string(1000000, '['), FMOD_ERR_FORMAT, "nested more than 1000 levels deep"},
        {"DeepInside", "{\"events\": [], \"x\": " + std::string(50000, '[') + std::string(50000, ']') + "}",
         FMOD_ERR_FORMAT, "nested more than 1000 levels deep"},
    };
    ASSERT_EQ(FMOD::Debug_Initialize(FMOD_DEBUG_LEVEL_ERROR, FMOD_DEBUG_MODE_CALLBACK, Collect), FMOD_OK);
    if (!fixture.Start(Device::None))
        return;
    for (const BadBank& bad : cases)
    {
        // Without this, a report from an earlier case could satisfy the search for this one's
        // words.
        reports.clear();
        std::string path = fixture.Bank(bad.name, bad.body);
        FMOD::Studio::Bank* bank = nullptr;
        EXPECT_EQ(fixture.studio->loadBankFile(path.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &bank), bad.result)
            << bad.name;
        EXPECT_EQ(bank, nullptr);
        std::string said;
        for (auto& report : reports)
            said += report + "\n";
        EXPECT_NE(said.find(bad.words), std::string::npos) << bad.name << ": " << said;
        EXPECT_NE(said.find(bad.name), std::string::npos) << "the report names the bank: " << said;
    }

    // The member must carry the file's own name.
    std::string misnamed = fixture.folder + "/Misnamed.bank";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(misnamed) << "{\"Master\": {}}";
    FMOD::Studio::Bank* bank = nullptr;
    EXPECT_EQ(fixture.studio->loadBankFile(misnamed.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &bank), FMOD_ERR_FORMAT);
    EXPECT_EQ(
        fixture.studio->loadBankFile((fixture.folder + "/Absent.bank").c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &bank),
        FMOD_ERR_FILE_NOTFOUND);

    // Comments are allowed, and nothing of a refused bank was kept.
    std::string good = fixture.Bank("Good", "{ // one event\n \"events\": [{\"path\": \"event:/A\", " + ok + "}]}");
    // This declares event:/A, the path many of the refused banks used. Success means that none of
    // them had registered it.
    EXPECT_EQ(fixture.studio->loadBankFile(good.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &bank), FMOD_OK);
    std::string again = fixture.Bank("Again", "{\"events\": [{\"path\": \"event:/A\", " + ok + "}]}");
    // The file is new but the event path is not: with Good still loaded, the clash of paths alone
    // refuses the bank.
    EXPECT_EQ(fixture.studio->loadBankFile(again.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &bank),
              FMOD_ERR_EVENT_ALREADY_LOADED);
    ASSERT_EQ(FMOD::Debug_Initialize(FMOD_DEBUG_LEVEL_ERROR | FMOD_DEBUG_LEVEL_WARNING), FMOD_OK);
}

TEST(StudioSystem, CreationAndInitialisationRules)
{
    if (!UseNoAudioDevice())
        return;
    FMOD::Studio::System* studio = nullptr;
    // A version that doesn't match the library's is refused before anything is created, so the
    // pointer stays null.
    EXPECT_EQ(FMOD::Studio::System::create(&studio, 0x00020000), FMOD_ERR_HEADER_MISMATCH);
    EXPECT_EQ(studio, nullptr);
    EXPECT_EQ(FMOD::Studio::System::create(nullptr), FMOD_ERR_INVALID_PARAM);
    ASSERT_EQ(FMOD::Studio::System::create(&studio), FMOD_OK);

    FMOD::Studio::Bank* bank = nullptr;
    EXPECT_EQ(studio->loadBankFile("Master.bank", FMOD_STUDIO_LOAD_BANK_NORMAL, &bank), FMOD_ERR_STUDIO_UNINITIALIZED);
    EXPECT_EQ(studio->update(), FMOD_ERR_STUDIO_UNINITIALIZED);
    FMOD::System* core = nullptr;
    // The core system can be fetched before initialisation, but its own calls are refused until
    // the Studio system has been initialised.
    ASSERT_EQ(studio->getCoreSystem(&core), FMOD_OK);
    FMOD::ChannelGroup* master = nullptr;
    EXPECT_EQ(core->getMasterChannelGroup(&master), FMOD_ERR_UNINITIALIZED);

    // Asking for zero channels fails without spoiling the system, as the next call initialises it
    // normally.
    EXPECT_EQ(studio->initialize(0, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INVALID_PARAM);
    ASSERT_EQ(studio->initialize(64, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    EXPECT_EQ(studio->initialize(64, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(studio->update(), FMOD_OK);
    EXPECT_EQ(core->getMasterChannelGroup(&master), FMOD_OK);
    EXPECT_NE(master, nullptr);

    // The core system of a Studio system is the Studio system's to release: refused, and said why.
    reports.clear();
    ASSERT_EQ(FMOD::Debug_Initialize(FMOD_DEBUG_LEVEL_ERROR, FMOD_DEBUG_MODE_CALLBACK, Collect), FMOD_OK);
    EXPECT_EQ(core->release(), FMOD_ERR_INVALID_PARAM);
    // Exactly one report is expected, so any extra error logged by the refused release would fail
    // the test.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("release the Studio system instead"), std::string::npos) << reports[0];
    EXPECT_TRUE(studio->isValid());
    EXPECT_EQ(studio->update(), FMOD_OK);
    EXPECT_EQ(studio->release(), FMOD_OK);
    EXPECT_FALSE(studio->isValid());
    // Releasing the Studio system took the core system with it, leaving this handle stale as well.
    EXPECT_EQ(core->release(), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(studio->release(), FMOD_ERR_INVALID_HANDLE);
    // Back to the default, standard error.
    ASSERT_EQ(FMOD::Debug_Initialize(FMOD_DEBUG_LEVEL_ERROR | FMOD_DEBUG_LEVEL_WARNING), FMOD_OK);
}

TEST(StudioSystem, ErrorStringsAreOursAndDistinct)
{
    std::set<std::string> texts;
    for (int result = FMOD_OK; result <= FMOD_ERR_INTERNAL; ++result)
    {
        std::string text = FMOD_ErrorString(static_cast<FMOD_RESULT>(result));
        EXPECT_FALSE(text.empty());
        texts.insert(text);
    }
    // The set merges equal texts, so its size matches the number of codes only if no two share
    // one. Codes run from 0 to FMOD_ERR_INTERNAL, hence the + 1.
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(FMOD_ERR_INTERNAL + 1));
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_EVENT_NOTFOUND),
                 "No loaded bank holds the requested event, bus or parameter.");
}

} // namespace

namespace
{
// The call's result is dropped on purpose of the default: if it fails without writing, the channel
// counts as not playing.
bool Playing(FMOD::Channel* channel)
{
    bool playing = false;
    channel->isPlaying(&playing);
    return playing;
}
} // namespace

// With every voice busy, the oldest paused voice goes first, then the oldest one-shot, then a
// looping sound of the core system; a looping Studio instance, the music, is never taken.
TEST(VoiceStealing, PausedThenOneShotsThenCoreLoopsAndNeverTheMusic)
{
    AudioFixture fixture;
    const std::string bed = fixture.Tone("bed.wav", 220.0, 0.5);
    const std::string bank = fixture.Bank("Music", R"({"buses": ["bus:/"], "events": [
        {"path": "event:/MUSIC/Bed", "sound": ")" + bed +
                                                       R"(", "bus": "bus:/", "loop": true}]})");
    // Three voices in all: the music, the first one-shot and the paused loop fill them, so each
    // later playSound has to take one.
    if (!fixture.Start(Device::None, 3))
        return;
    FMOD::Studio::Bank* loaded = nullptr;
    ASSERT_EQ(fixture.studio->loadBankFile(bank.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &loaded), FMOD_OK);
    FMOD::Studio::EventInstance* music = fixture.Instance("event:/MUSIC/Bed");
    ASSERT_EQ(music->start(), FMOD_OK);

    FMOD::Sound* shot = nullptr;
    FMOD::Sound* loop = nullptr;
    // At 2 s the tone far outlasts the steps below, so a one-shot found silent was taken and did
    // not simply end.
    const std::string tone = fixture.Tone("shot.wav", 440.0, 2.0);
    ASSERT_EQ(fixture.core->createSound(tone.c_str(), FMOD_DEFAULT, nullptr, &shot), FMOD_OK);
    ASSERT_EQ(fixture.core->createSound(tone.c_str(), FMOD_LOOP_NORMAL, nullptr, &loop), FMOD_OK);
    FMOD::Channel* first = nullptr;
    FMOD::Channel* pausedLoop = nullptr;
    ASSERT_EQ(fixture.core->playSound(shot, nullptr, false, &first), FMOD_OK);
    // Started after the first one-shot, so when this voice is taken first, being paused has
    // outweighed age.
    ASSERT_EQ(fixture.core->playSound(loop, nullptr, true, &pausedLoop), FMOD_OK);

    FMOD::Channel* second = nullptr;
    ASSERT_EQ(fixture.core->playSound(shot, nullptr, false, &second), FMOD_OK);
    EXPECT_FALSE(Playing(pausedLoop)) << "the paused voice first";
    EXPECT_TRUE(Playing(first));
    FMOD::Channel* coreLoop = nullptr;
    ASSERT_EQ(fixture.core->playSound(loop, nullptr, false, &coreLoop), FMOD_OK);
    EXPECT_FALSE(Playing(first)) << "then the oldest one-shot";
    EXPECT_TRUE(Playing(second));
    FMOD::Channel* third = nullptr;
    ASSERT_EQ(fixture.core->playSound(shot, nullptr, false, &third), FMOD_OK);
    EXPECT_FALSE(Playing(second));
    EXPECT_TRUE(Playing(coreLoop));
    // The core loop is now older than the third one-shot, yet the one-shot goes, so kind counts
    // before age. The channel output may be null when the caller doesn't need it.
    ASSERT_EQ(fixture.core->playSound(shot, nullptr, false, nullptr), FMOD_OK);
    EXPECT_FALSE(Playing(third));
    EXPECT_TRUE(Playing(coreLoop)) << "a one-shot before a loop";
    fixture.UpdateFor(0.05);
    EXPECT_EQ(fixture.State(music), FMOD_STUDIO_PLAYBACK_PLAYING);

    // Only looping events left: nothing may be taken, and the new sound is refused.
    fixture.studio->release();
    fixture.studio = nullptr;
    // A single voice this time, and the music takes it. The bank, the instance and the sound are
    // made anew because the old ones belonged to the released system.
    if (!fixture.Start(Device::None, 1))
        return;
    ASSERT_EQ(fixture.studio->loadBankFile(bank.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &loaded), FMOD_OK);
    music = fixture.Instance("event:/MUSIC/Bed");
    ASSERT_EQ(music->start(), FMOD_OK);
    ASSERT_EQ(fixture.core->createSound(tone.c_str(), FMOD_DEFAULT, nullptr, &shot), FMOD_OK);
    FMOD::Channel* refused = nullptr;
    EXPECT_EQ(fixture.core->playSound(shot, nullptr, false, &refused), FMOD_ERR_CHANNEL_ALLOC);
    EXPECT_EQ(refused, nullptr);
    fixture.UpdateFor(0.05);
    EXPECT_EQ(fixture.State(music), FMOD_STUDIO_PLAYBACK_PLAYING);
}
