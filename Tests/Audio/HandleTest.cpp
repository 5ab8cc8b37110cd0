/*
 * Checks that calls through unusable handles come back as FMOD_ERR_INVALID_HANDLE with cleared
 * outputs instead of crashing. One helper makes the same round of calls for handles left over from
 * a released system and for null ones. A further test passes live handles under the wrong type.
 * The order matters in the released case: the handles are collected while the system runs, then
 * the system is released, and only then are they used again.
 */
#include "AudioFixture.h"

using namespace Halvern::Testing;

namespace
{

// Every kind of handle at once, for the released-handle checks.
struct Handles
{
    // The members default to null, so Handles{} is itself the null-handle case.
    FMOD::Studio::Bank* bank = nullptr;
    FMOD::Studio::EventDescription* description = nullptr;
    FMOD::Studio::EventInstance* instance = nullptr;
    FMOD::Studio::Bus* bus = nullptr;
    FMOD::Sound* sound = nullptr;
    FMOD::Channel* channel = nullptr;
    FMOD::ChannelGroup* group = nullptr;
};

// Calls on each kind of handle return an error, clear their outputs and do not crash. Null handles are
// called through on purpose, as code holding a failed lookup would.
__attribute__((no_sanitize("undefined"))) void ExpectAllInvalid(FMOD::Studio::System* studio, FMOD::System* core,
                                                                const Handles& h)
{
    // The outputs start at address 1, which is never dereferenced. Finding null afterwards proves
    // that the failed call cleared them, which an output that began as null could not show.
    FMOD::Studio::Bank* bank = reinterpret_cast<FMOD::Studio::Bank*>(1);
    FMOD::Studio::EventDescription* description = reinterpret_cast<FMOD::Studio::EventDescription*>(1);
    FMOD::Studio::Bus* bus = reinterpret_cast<FMOD::Studio::Bus*>(1);
    FMOD::Studio::EventInstance* instance = reinterpret_cast<FMOD::Studio::EventInstance*>(1);
    EXPECT_EQ(studio->loadBankFile("x.bank", FMOD_STUDIO_LOAD_BANK_NORMAL, &bank), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(bank, nullptr);
    EXPECT_EQ(studio->getEvent("event:/A", &description), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(description, nullptr);
    EXPECT_EQ(studio->getBus("bus:/", &bus), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(bus, nullptr);
    EXPECT_EQ(studio->update(), FMOD_ERR_INVALID_HANDLE);
    EXPECT_FALSE(studio->isValid());

    // From here on the calls go through the collected handles, so each object has to detect for
    // itself that it is no longer usable.
    EXPECT_EQ(h.bank->unload(), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(h.description->createInstance(&instance), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(h.description->releaseAllInstances(), FMOD_ERR_INVALID_HANDLE);

    // Starts as playing, because the cleared state is expected to be stopped. Code that waits for
    // an event to stop therefore also finishes on a dead handle.
    FMOD_STUDIO_PLAYBACK_STATE state = FMOD_STUDIO_PLAYBACK_PLAYING;
    EXPECT_EQ(h.instance->start(), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(h.instance->stop(FMOD_STUDIO_STOP_IMMEDIATE), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(h.instance->getPlaybackState(&state), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(state, FMOD_STUDIO_PLAYBACK_STOPPED);
    EXPECT_EQ(h.instance->setParameterByName("parameter:/P", 1.0f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(h.instance->release(), FMOD_ERR_INVALID_HANDLE);

    // Seeded with a nonzero value, as are the mode and frequency below, so that the expected zero
    // must come from the call.
    float volume = 5.0f;
    EXPECT_EQ(h.bus->getVolume(&volume), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(volume, 0.0f);
    EXPECT_EQ(h.bus->setVolume(0.5f), FMOD_ERR_INVALID_HANDLE);

    FMOD_MODE mode = 7;
    EXPECT_EQ(h.sound->getMode(&mode), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(h.sound->release(), FMOD_ERR_INVALID_HANDLE);

    bool playing = true;
    float frequency = 5.0f;
    EXPECT_EQ(h.channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_FALSE(playing);
    EXPECT_EQ(h.channel->setPaused(true), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(h.channel->setVolume(1.0f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(h.channel->getFrequency(&frequency), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(frequency, 0.0f);
    EXPECT_EQ(h.channel->setFrequency(44100.0f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(h.group->setVolume(1.0f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(h.group->release(), FMOD_ERR_INVALID_HANDLE);

    FMOD::Channel* channel = reinterpret_cast<FMOD::Channel*>(1);
    // The system, the sound and the group are all unusable in this call, and the channel output
    // must still be cleared.
    EXPECT_EQ(core->playSound(h.sound, h.group, false, &channel), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(channel, nullptr);
    EXPECT_EQ(core->update(), FMOD_ERR_INVALID_HANDLE);
}

// Builds one live handle of each kind, releases the Studio system over them and expects every one
// to be refused. It then starts a second system in the same fixture to show that the release left
// nothing behind that blocks a new one.
TEST(Handles, AfterTheStudioSystemIsReleasedEveryCallReturnsAnError)
{
    AudioFixture fixture;
    std::string tone = fixture.Tone("t.wav", 440.0, 0.5);
    // The raw string is split to splice in the tone's path. Bank wraps the result under the key
    // "Master", so the file holds one bank with a root bus and a looping event "event:/A".
    std::string bank = fixture.Bank("Master", R"({"buses": ["bus:/"], "events": [{"path": "event:/A", "sound": ")" +
                                                  tone + R"(", "loop": true}]})");
    if (!fixture.Start(Device::Null))
        return;
    Handles h;
    ASSERT_EQ(fixture.studio->loadBankFile(bank.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &h.bank), FMOD_OK);
    ASSERT_EQ(fixture.studio->getEvent("event:/A", &h.description), FMOD_OK);
    ASSERT_EQ(h.description->createInstance(&h.instance), FMOD_OK);
    ASSERT_EQ(h.instance->start(), FMOD_OK);
    ASSERT_EQ(fixture.studio->getBus("bus:/", &h.bus), FMOD_OK);
    // Created through the core system, unlike the handles above, because releasing the Studio
    // system has to invalidate core objects too.
    ASSERT_EQ(fixture.core->createSound(tone.c_str(), FMOD_LOOP_NORMAL, nullptr, &h.sound), FMOD_OK);
    ASSERT_EQ(fixture.core->createChannelGroup("Sound", &h.group), FMOD_OK);
    ASSERT_EQ(fixture.core->playSound(h.sound, h.group, false, &h.channel), FMOD_OK);

    ASSERT_EQ(fixture.studio->release(), FMOD_OK);
    ExpectAllInvalid(fixture.studio, fixture.core, h);
    // Cleared only after the checks, which still need the old pointer. Without this the fixture's
    // destructor would release the same system a second time if the test returned before a new one
    // was created.
    fixture.studio = nullptr;

    // A new system afterwards works as the first did.
    if (!fixture.Start(Device::Null))
        return;
    ASSERT_EQ(fixture.studio->loadBankFile(bank.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &h.bank), FMOD_OK);
}

TEST(Handles, NullHandlesReturnAnError)
{
    AudioFixture fixture;
    if (!fixture.Start(Device::None))
        return;
    // The system pointers are null here as well, so the calls on studio and core are covered along
    // with those on the handles.
    ExpectAllInvalid(nullptr, nullptr, Handles{});
    // The live system is untouched.
    EXPECT_EQ(fixture.studio->update(), FMOD_OK);
}

// The casts change only the static type, so the layer has to recognise the kind of object behind
// the pointer. Each handle is live, which means a check for released handles alone would not
// refuse these calls.
TEST(Handles, HandlesOfOneKindAreNotTakenForAnother)
{
    AudioFixture fixture;
    std::string tone = fixture.Tone("t.wav", 440.0, 0.5);
    if (!fixture.Start(Device::None))
        return;
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(fixture.core->createSound(tone.c_str(), FMOD_DEFAULT, nullptr, &sound), FMOD_OK);
    FMOD::ChannelGroup* group = nullptr;
    ASSERT_EQ(fixture.core->createChannelGroup("Sound", &group), FMOD_OK);
    EXPECT_EQ(reinterpret_cast<FMOD::Studio::EventInstance*>(sound)->start(), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(reinterpret_cast<FMOD::Sound*>(group)->release(), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(reinterpret_cast<FMOD::Channel*>(group)->setFrequency(1.0f), FMOD_ERR_INVALID_HANDLE);
    // The two system types are kept apart as well: a live core system is not accepted as a Studio
    // system.
    EXPECT_EQ(reinterpret_cast<FMOD::Studio::System*>(fixture.core)->update(), FMOD_ERR_INVALID_HANDLE);
}

} // namespace
