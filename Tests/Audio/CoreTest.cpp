/*
 * Exercises the core sound layer (sounds, channels and channel groups) by playing short generated
 * tones and watching the results. Each test runs once per Device value, and SetUp starts a fresh
 * system for it over a temporary folder. A typical test writes a tone, creates a sound from it,
 * plays it on a channel and pumps updates until the channel ends. Timing checks use wide windows
 * around the computed length, since they measure real time. Channel and sound handles are expected
 * to turn invalid, not dangling, once their object has ended or been released.
 */
#include "AudioFixture.h"

#include <cmath>
#include <vector>

using namespace Halvern::Testing;

namespace
{

class Core : public AudioFixture, public testing::TestWithParam<Device>
{
protected:
    // The cast drops the [[nodiscard]] result of Start on purpose.
    void SetUp() override { (void)Start(GetParam()); }

    // Uses EXPECT because the fatal ASSERT macros can't be used in a function that returns a
    // value. A failed creation therefore reports the path and returns whatever createSound left in
    // the pointer.
    FMOD::Sound* Sound(const std::string& path, FMOD_MODE mode)
    {
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(core->createSound(path.c_str(), mode, nullptr, &sound), FMOD_OK) << path;
        return sound;
    }

    // The result code is ignored because an ended channel answers FMOD_ERR_INVALID_HANDLE while
    // still setting the flag to false. Starting from true means a call that left the flag
    // untouched would read as still playing.
    bool Playing(FMOD::Channel* channel)
    {
        bool playing = true;
        channel->isPlaying(&playing);
        return playing;
    }
};

// DeviceName supplies the suffix of each test name, so a failure shows whether it came from the
// silent device or from the layer's own clock.
INSTANTIATE_TEST_SUITE_P(Devices, Core, testing::Values(Device::Null, Device::None), DeviceName);

// The tones are written at 22050 Hz, so 0.5 s must give 11025 samples and 500 ms in all three
// formats.
TEST_P(Core, DecodesWavOggAndFlacAndKeepsTheModeItWasCreatedWith)
{
    struct Case
    {
        SoundFormat format;
        const char* name;
        FMOD_MODE mode;
    };
    for (const Case& c : {Case{SoundFormat::Wav, "a.wav", FMOD_CREATECOMPRESSEDSAMPLE | FMOD_LOOP_OFF},
                          Case{SoundFormat::Ogg, "b.ogg", FMOD_CREATESTREAM | FMOD_LOOP_NORMAL},
                          Case{SoundFormat::Flac, "c.flac", FMOD_DEFAULT}})
    {
        FMOD::Sound* sound = Sound(Tone(c.name, 440.0, 0.5, c.format), c.mode);
        ASSERT_NE(sound, nullptr);
        // Seeded with a value none of the cases uses, so a getMode that wrote nothing could not
        // pass, not even for FMOD_DEFAULT, which is zero.
        FMOD_MODE mode = 0xffff;
        EXPECT_EQ(sound->getMode(&mode), FMOD_OK);
        EXPECT_EQ(mode, c.mode) << c.name;
        unsigned int length = 0;
        EXPECT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
        EXPECT_EQ(length, 11025u) << c.name;
        EXPECT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_MS), FMOD_OK);
        EXPECT_EQ(length, 500u);
        float frequency = 0.0f;
        EXPECT_EQ(sound->getDefaults(&frequency, nullptr), FMOD_OK);
        EXPECT_EQ(frequency, 22050.0f);
    }
}

// Each refusal has its own error code: a missing file and a folder both count as not found,
// unreadable contents as a format error, and contradictory flag pairs as an invalid parameter. The
// sound pointer must still be null after all of them.
TEST_P(Core, CreateSoundRefusals)
{
    std::string tone = Tone("t.wav", 440.0, 0.1);
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(core->createSound((folder + "/none.wav").c_str(), FMOD_DEFAULT, nullptr, &sound), FMOD_ERR_FILE_NOTFOUND);
    EXPECT_EQ(core->createSound(folder.c_str(), FMOD_DEFAULT, nullptr, &sound), FMOD_ERR_FILE_NOTFOUND);
    std::string text = folder + "/text.wav";
    std::ofstream(text) << "not a sound";
    EXPECT_EQ(core->createSound(text.c_str(), FMOD_DEFAULT, nullptr, &sound), FMOD_ERR_FORMAT);
    EXPECT_EQ(core->createSound(tone.c_str(), FMOD_LOOP_OFF | FMOD_LOOP_NORMAL, nullptr, &sound),
              FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(core->createSound(tone.c_str(), FMOD_CREATESTREAM | FMOD_CREATESAMPLE, nullptr, &sound),
              FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(core->createSound(tone.c_str(), 0x80000000u, nullptr, &sound), FMOD_ERR_UNSUPPORTED);
    EXPECT_EQ(sound, nullptr);
    // A backslash path names the same file.
    std::string windows = tone;
    // Only the last separator is swapped, giving a mixed path of the form "folder\t.wav".
    windows[windows.find_last_of('/')] = '\\';
    EXPECT_EQ(core->createSound(windows.c_str(), FMOD_DEFAULT, nullptr, &sound), FMOD_OK);
}

TEST_P(Core, OneShotChannelEndsAfterItsLengthAtItsFrequency)
{
    FMOD::Sound* sound = Sound(Tone("t.wav", 440.0, 0.4), FMOD_CREATECOMPRESSEDSAMPLE | FMOD_LOOP_OFF);
    FMOD::Channel* channel = nullptr;
    // Started paused, so the frequency can be changed before any of the sound has been played.
    ASSERT_EQ(core->playSound(sound, nullptr, true, &channel), FMOD_OK);
    float frequency = 0.0f;
    ASSERT_EQ(channel->getFrequency(&frequency), FMOD_OK);
    EXPECT_EQ(frequency, 22050.0f);
    // Twelve steps of 1.0595 multiply to about 2.0008, one octave up, so the 0.4 s tone should
    // last about 0.2 s.
    ASSERT_EQ(channel->setFrequency(frequency * std::pow(1.0595f, 12.0f)), FMOD_OK);
    ASSERT_EQ(channel->getFrequency(&frequency), FMOD_OK);
    EXPECT_NEAR(frequency / 22050.0f, 2.0008f, 0.0001f);
    UpdateFor(0.3); // paused: no time passes for it
    // Seeded with 1, so the zero expected below has to come from the call.
    unsigned int position = 1;
    EXPECT_EQ(channel->getPosition(&position, FMOD_TIMEUNIT_PCM), FMOD_OK);
    EXPECT_EQ(position, 0u);
    ASSERT_EQ(channel->setPaused(false), FMOD_OK);
    double took = UpdateUntil([&] { return !Playing(channel); });
    // The expected time is about 0.2 s. The lower bound also catches a channel that never ends,
    // because UpdateUntil then returns -1.
    EXPECT_GT(took, 0.15);
    EXPECT_LT(took, 0.6);

    // An ended channel reports not playing and refuses further calls.
    bool playing = true;
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_FALSE(playing);
    EXPECT_EQ(channel->setPaused(false), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(channel->getFrequency(&frequency), FMOD_ERR_INVALID_HANDLE);
    // The output is cleared on failure, so it does not keep the roughly 44118 Hz read earlier.
    EXPECT_EQ(frequency, 0.0f);
}

// The samples go to the device at the first play; the next plays are as long.
TEST_P(Core, ASamplePlaysWholeAgainAfterItsFirstPlay)
{
    // 0.4 s at 22050 Hz is 8820 samples, the length checked after each play.
    FMOD::Sound* sound = Sound(Tone("again.flac", 440.0, 0.4, SoundFormat::Flac), FMOD_DEFAULT);
    for (int play = 0; play < 3; ++play)
    {
        SCOPED_TRACE(play);
        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(core->playSound(sound, nullptr, false, &channel), FMOD_OK);
        const double took = UpdateUntil([&] { return !Playing(channel); });
        // A play cut short would fall below this bound. The sound is reused on each pass, while
        // the channel handle is new.
        EXPECT_GT(took, 0.25);
        EXPECT_LT(took, 1.5);
        unsigned int length = 0;
        EXPECT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
        EXPECT_EQ(length, 8820u);
    }
}

TEST_P(Core, LoopingChannelsPlayOnAndStreamsKeepTheirPlace)
{
    FMOD::Sound* sample = Sound(Tone("s.wav", 440.0, 0.2), FMOD_CREATECOMPRESSEDSAMPLE | FMOD_LOOP_NORMAL);
    FMOD::Sound* stream = Sound(Tone("l.ogg", 440.0, 0.3, SoundFormat::Ogg), FMOD_CREATESTREAM | FMOD_LOOP_NORMAL);
    FMOD::Channel* a = nullptr;
    FMOD::Channel* b = nullptr;
    ASSERT_EQ(core->playSound(sample, nullptr, false, &a), FMOD_OK);
    ASSERT_EQ(core->playSound(stream, nullptr, false, &b), FMOD_OK);
    // 0.8 s covers four passes of the 0.2 s sample and more than two of the 0.3 s stream, so both
    // would have ended without looping.
    UpdateFor(0.8);
    EXPECT_TRUE(Playing(a));
    EXPECT_TRUE(Playing(b));
    unsigned int position = 0;
    EXPECT_EQ(b->getPosition(&position, FMOD_TIMEUNIT_MS), FMOD_OK);
    // The position is counted within the file, not over all passes: it stays under 300 ms even
    // after 800 ms of playing.
    EXPECT_LT(position, 300u);

    // Looping switched off: it ends at the end of the current pass.
    ASSERT_EQ(a->setMode(FMOD_LOOP_OFF), FMOD_OK);
    FMOD_MODE mode = 0;
    EXPECT_EQ(a->getMode(&mode), FMOD_OK);
    // setMode replaces only the loop flag; the flag the sound was created with stays in the
    // channel's mode.
    EXPECT_EQ(mode, FMOD_CREATECOMPRESSEDSAMPLE | FMOD_LOOP_OFF);
    // Greater than zero is enough here, because running into the 1 s limit returns -1.
    EXPECT_GT(UpdateUntil([&] { return !Playing(a); }, 1.0), 0.0);
    EXPECT_EQ(b->stop(), FMOD_OK);
    EXPECT_FALSE(Playing(b));
}

TEST_P(Core, OneShotStreamEndsAfterItsLength)
{
    // Longer than the buffers queued at once, so it is fed while it plays.
    FMOD::Sound* stream = nullptr;
    ASSERT_EQ(
        core->createStream(Tone("long.flac", 330.0, 2.0, SoundFormat::Flac).c_str(), FMOD_LOOP_OFF, nullptr, &stream),
        FMOD_OK);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(core->playSound(stream, nullptr, false, &channel), FMOD_OK);
    // At double pitch the 2 s stream should last about 1 s, which the bounds below surround.
    ASSERT_EQ(channel->setPitch(2.0f), FMOD_OK);
    double took = UpdateUntil([&] { return !Playing(channel); });
    EXPECT_GT(took, 0.85);
    EXPECT_LT(took, 1.5);
}

// Works on one small tree, the master with "Sound" and "Stream" below it, and moves through it in
// order: parentage, pause, pitch, release and stop. Later steps depend on the state the earlier
// ones leave, such as the master's pitch of 3.
TEST_P(Core, GroupsMultiplyPauseAndOwnTheirChannels)
{
    FMOD::ChannelGroup* master = nullptr;
    FMOD::ChannelGroup* sounds = nullptr;
    FMOD::ChannelGroup* streams = nullptr;
    ASSERT_EQ(core->getMasterChannelGroup(&master), FMOD_OK);
    ASSERT_EQ(core->createChannelGroup("Sound", &sounds), FMOD_OK);
    ASSERT_EQ(core->createChannelGroup("Stream", &streams), FMOD_OK);
    // "Stream" needs seven bytes with its terminator, so it fits without being cut.
    char name[8];
    EXPECT_EQ(streams->getName(name, sizeof name), FMOD_OK);
    EXPECT_STREQ(name, "Stream");
    FMOD::ChannelGroup* parent = nullptr;
    EXPECT_EQ(sounds->getParentGroup(&parent), FMOD_OK);
    EXPECT_EQ(parent, master);

    FMOD::Sound* sound = Sound(Tone("t.wav", 440.0, 0.3), FMOD_CREATECOMPRESSEDSAMPLE | FMOD_LOOP_OFF);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(core->playSound(sound, sounds, false, &channel), FMOD_OK);
    FMOD::ChannelGroup* group = nullptr;
    EXPECT_EQ(channel->getChannelGroup(&group), FMOD_OK);
    EXPECT_EQ(group, sounds);
    int count = 0;
    EXPECT_EQ(sounds->getNumChannels(&count), FMOD_OK);
    EXPECT_EQ(count, 1);
    bool playing = false;
    EXPECT_EQ(master->isPlaying(&playing), FMOD_OK);
    EXPECT_TRUE(playing);

    // A paused group holds its channels in time.
    ASSERT_EQ(sounds->setPaused(true), FMOD_OK);
    // Longer than the 0.3 s tone, so the channel would have ended by now if the pause did not
    // reach it.
    UpdateFor(0.5);
    EXPECT_TRUE(Playing(channel));
    ASSERT_EQ(sounds->setPaused(false), FMOD_OK);

    // A group's pitch speeds up what is below it.
    ASSERT_EQ(master->setPitch(3.0f), FMOD_OK);
    double took = UpdateUntil([&] { return !Playing(channel); });
    EXPECT_LT(took, 0.25);

    // A released group hands its channels to its parent; the master stays.
    ASSERT_EQ(core->playSound(sound, streams, false, &channel), FMOD_OK);
    ASSERT_EQ(streams->release(), FMOD_OK);
    EXPECT_EQ(channel->getChannelGroup(&group), FMOD_OK);
    EXPECT_EQ(group, master);
    EXPECT_EQ(streams->setVolume(1.0f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(master->release(), FMOD_ERR_INVALID_PARAM);
    // Adding a group to the parent it already has succeeds, but the reverse is refused because it
    // would make the tree a cycle.
    EXPECT_EQ(master->addGroup(sounds), FMOD_OK);
    EXPECT_EQ(sounds->addGroup(master), FMOD_ERR_INVALID_PARAM);
    // The channel was started in "Stream" and now belongs to the master, so stopping the master
    // must end it.
    ASSERT_EQ(master->stop(), FMOD_OK);
    EXPECT_FALSE(Playing(channel));
}

TEST_P(Core, VolumesAndPitchesAreCheckedAndKept)
{
    FMOD::Sound* sound = Sound(Tone("t.wav", 440.0, 0.3), FMOD_LOOP_NORMAL);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(core->playSound(sound, nullptr, false, &channel), FMOD_OK);
    float value = 0.0f;
    EXPECT_EQ(channel->setVolume(3.5f), FMOD_OK); // not clamped
    EXPECT_EQ(channel->getVolume(&value), FMOD_OK);
    EXPECT_EQ(value, 3.5f);
    EXPECT_EQ(channel->setVolume(-1.0f), FMOD_ERR_INVALID_PARAM);
    // NaN compares false with everything, so a plain "less than zero" test would let it through.
    EXPECT_EQ(channel->setVolume(NAN), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(channel->setFrequency(0.0f), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(channel->setPitch(-2.0f), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(channel->setMode(FMOD_CREATESTREAM), FMOD_ERR_UNSUPPORTED);
    EXPECT_EQ(channel->getVolume(&value), FMOD_OK);
    // The refused calls in between must leave the stored volume as it was. 3.5 is exact in a
    // float, so plain equality works.
    EXPECT_EQ(value, 3.5f);
    bool paused = true;
    EXPECT_EQ(channel->getPaused(&paused), FMOD_OK);
    EXPECT_FALSE(paused);
}

// Covers one running and one paused channel of the same sound. Afterwards the old sound pointer
// must be refused by both release and playSound.
TEST_P(Core, ReleasingASoundStopsItsChannels)
{
    FMOD::Sound* sound = Sound(Tone("t.wav", 440.0, 0.3), FMOD_LOOP_NORMAL);
    FMOD::Channel* first = nullptr;
    FMOD::Channel* second = nullptr;
    ASSERT_EQ(core->playSound(sound, nullptr, false, &first), FMOD_OK);
    ASSERT_EQ(core->playSound(sound, nullptr, true, &second), FMOD_OK);
    EXPECT_NE(first, second);
    ASSERT_EQ(sound->release(), FMOD_OK);
    EXPECT_FALSE(Playing(first));
    EXPECT_FALSE(Playing(second));
    EXPECT_EQ(sound->release(), FMOD_ERR_INVALID_HANDLE);
    FMOD::Channel* third = nullptr;
    EXPECT_EQ(core->playSound(sound, nullptr, false, &third), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(third, nullptr);
}

TEST_P(Core, AtTheChannelLimitTheOldestPausedChannelMakesRoomFirst)
{
    // Room for 64 voices, as the engine asks for.
    FMOD::Sound* sound = Sound(Tone("t.wav", 440.0, 0.3), FMOD_LOOP_NORMAL);
    // Matches the default channel count of Start, so this fills the system exactly.
    std::vector<FMOD::Channel*> channels(64);
    for (std::size_t i = 0; i < channels.size(); ++i)
        ASSERT_EQ(core->playSound(sound, nullptr, false, &channels[i]), FMOD_OK);
    int playing = 0;
    int real = 0;
    EXPECT_EQ(core->getChannelsPlaying(&playing, &real), FMOD_OK);
    EXPECT_EQ(playing, 64);
    // Real voices are counted only where there are OpenAL sources; with no device the layer's
    // clock runs all 64 without any.
    EXPECT_EQ(real, GetParam() == Device::Null ? 64 : 0);

    // Channels 10 then 5 are paused; 10 has waited longest.
    ASSERT_EQ(channels[10]->setPaused(true), FMOD_OK);
    // Keeps the two pause times clearly apart, so that their order is certain.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(channels[5]->setPaused(true), FMOD_OK);
    FMOD::Channel* extra = nullptr;
    ASSERT_EQ(core->playSound(sound, nullptr, false, &extra), FMOD_OK);
    // Channel 5 was started before channel 10 yet survives, which shows that the time of pausing
    // decides, not the time of starting.
    EXPECT_FALSE(Playing(channels[10]));
    EXPECT_TRUE(Playing(channels[5]));
    EXPECT_TRUE(Playing(extra));
    ASSERT_EQ(core->playSound(sound, nullptr, false, &extra), FMOD_OK);
    EXPECT_FALSE(Playing(channels[5]));

    // With none paused the oldest playing one goes.
    ASSERT_EQ(core->playSound(sound, nullptr, false, &extra), FMOD_OK);
    EXPECT_FALSE(Playing(channels[0]));
    EXPECT_TRUE(Playing(channels[1]));
    EXPECT_EQ(core->getChannelsPlaying(&playing), FMOD_OK);
    // Each extra play ended exactly one channel, so the total stays at the limit.
    EXPECT_EQ(playing, 64);
}

} // namespace
