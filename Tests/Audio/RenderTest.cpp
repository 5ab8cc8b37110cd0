// What is heard, rendered through OpenAL Soft's file output and read back.

#include "AudioFixture.h"

#include <cmath>

using namespace Halvern::Testing;

namespace
{

// A test here has two halves: it plays sounds and updates for a while, then calls Finish once and
// measures the samples. Finish releases the system, so neither studio nor core can be used after
// it.
class Render : public AudioFixture, public testing::Test
{
protected:
    void SetUp() override
    {
        wave = folder + "/out.wav";
        if (!RenderAudioTo(wave))
            return;
        ASSERT_EQ(FMOD::Studio::System::create(&studio), FMOD_OK);
        ASSERT_EQ(studio->initialize(64, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
        ASSERT_EQ(studio->getCoreSystem(&core), FMOD_OK);
    }

    // Closes the device so the file is complete, then reads it.
    Samples Finish()
    {
        studio->release();
        studio = nullptr;
        return ReadSamples(wave);
    }

    std::string wave;
};

TEST_F(Render, ToneSoundsAtItsPitchAndAtTwiceThatTwelveStepsUp)
{
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(core->createSound(Tone("a.wav", 440.0, 0.4).c_str(), FMOD_CREATECOMPRESSEDSAMPLE | FMOD_LOOP_OFF, nullptr,
                                &sound),
              FMOD_OK);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(core->playSound(sound, nullptr, false, &channel), FMOD_OK);
    UpdateFor(0.6);
    ASSERT_EQ(core->playSound(sound, nullptr, true, &channel), FMOD_OK);
    float frequency = 0.0f;
    ASSERT_EQ(channel->getFrequency(&frequency), FMOD_OK);
    // Twelve steps of 1.0595 multiply to about 2.0008, so 440 Hz becomes roughly 880.4 Hz. The
    // channel was started paused so that none of it is heard at the old frequency.
    ASSERT_EQ(channel->setFrequency(frequency * std::pow(1.0595f, 12.0f)), FMOD_OK);
    ASSERT_EQ(channel->setPaused(false), FMOD_OK);
    UpdateFor(0.4);

    Samples heard = Finish();
    // The offsets below are sample counts at this rate: 2205 is 50 ms, 8820 is 200 ms, and 17640
    // is the first tone's full 0.4 s.
    ASSERT_EQ(heard.rate, 44100);
    std::size_t first = FirstAbove(heard, 0.1f);
    ASSERT_LT(first, heard.mono.size());
    // The first tone's middle, then the second tone's, found after the silence between them.
    EXPECT_NEAR(ToneFrequency(heard, first + 2205, 8820), 440.0, 4.0);
    std::size_t second = NextToneStart(heard, first + 17640);
    // At double speed the second tone lasts only 0.2 s, or 8820 samples, so its window is shorter
    // and starts sooner: 1323 + 4410 = 5733 samples in.
    ASSERT_LT(second + 6615, heard.mono.size());
    EXPECT_NEAR(ToneFrequency(heard, second + 1323, 4410), 880.35, 8.0);
}

TEST_F(Render, BusVolumeIsAppliedToWhatIsHeard)
{
    std::string tone = Tone("bed.wav", 440.0, 0.5);
    std::string path = Bank("Master", R"({"buses": ["bus:/", "bus:/Master Bus/Music"], "events": [{"path":
        "event:/Bed", "sound": ")" + tone +
                                          R"(", "bus": "bus:/Master Bus/Music", "loop": true}]})");
    FMOD::Studio::Bank* bank = nullptr;
    ASSERT_EQ(studio->loadBankFile(path.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &bank), FMOD_OK);
    FMOD::Studio::Bus* music = nullptr;
    ASSERT_EQ(studio->getBus("bus:/Master Bus/Music", &music), FMOD_OK);
    FMOD::Studio::EventInstance* bed = Instance("event:/Bed");
    ASSERT_EQ(bed->start(), FMOD_OK);
    UpdateFor(0.5);
    ASSERT_EQ(music->setVolume(0.25f), FMOD_OK);
    UpdateFor(0.5);

    Samples heard = Finish();
    std::size_t first = FirstAbove(heard, 0.1f);
    ASSERT_LT(first + 41895, heard.mono.size());
    double loud = Rms(heard, first + 2205, 13230);
    // The volume changes about 0.5 s in. The loud window covers 0.05 to 0.35 s and this one 0.65
    // to 0.95 s, which keeps both clear of the change.
    double quiet = Rms(heard, first + 28665, 13230);
    // A sine peaking at 0.5 has an RMS of about 0.354.
    EXPECT_NEAR(loud, 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_NEAR(quiet / loud, 0.25, 0.03);
}

} // namespace
