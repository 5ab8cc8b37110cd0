// Sound players on game objects driven by hand: events, files, groups, pitch, sleep and sharing.

#include "SoundPlayer.h"
#include "AudioSystemFixture.h"
#include "ComponentFactory.h"
#include "DataFiles.h"
#include "Event.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Logger.h"
#include "SpaceManager.h"

#include <cmath>
#include <filesystem>
#include <memory>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
const std::string kForest = "event:/MUSIC/ForestMap/AdaptiveForestMusic";
const std::string kLogo = "event:/SFX/UI_SFX/ZorvexLogo";

// Game objects read from JSON through the factory, over the game's audio project and a folder of tones.
class Players : public GameAudio
{
protected:
    // The audio system starts first, because reading a file source loads its sound. The factory
    // must be loaded before Read, which has components made by their names in the JSON.
    void SetUp() override
    {
        GameAudio::SetUp();
        ComponentFactory::GetInstance()->Load();
    }
    // The order matters: the objects go while the audio system is still running, then the system
    // closes, and the folder is removed last, when no sound can still be streaming from a file in
    // it.
    void TearDown() override
    {
        for (GameObject* object : objects)
            delete object;
        GameAudio::TearDown();
        std::filesystem::remove_all(folder);
    }

    // A mono 22050 Hz tone in the test's folder.
    std::string Tone(const std::string& name, double seconds = 2.0, double hertz = 440.0)
    {
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(WriteTone(path, hertz, seconds));
        return path;
    }

    // An object holding one SoundPlayer read from the given fields, loaded but not initialised.
    SoundPlayer* Read(const std::string& fields)
    {
        // The fields are themselves a JSON object, placed as the value of "SoundPlayer" inside
        // "Components".
        const JsonDocument value = ParseJson(R"({"Components": {"SoundPlayer": )" + fields + "}}");
        auto* object = new GameObject("Speaker");
        // The object is stored before it is read, so TearDown still deletes it when reading
        // throws, as it does for a missing file.
        objects.push_back(object);
        object->Deserialize(value);
        object->Load();
        return object->GetComponent<SoundPlayer>();
    }

    // Init is the step at which a player that does not sleep begins to play, so tests that must
    // look at a player before that use Read instead.
    SoundPlayer* Start(const std::string& fields)
    {
        SoundPlayer* player = Read(fields);
        player->GetOwner()->Init();
        return player;
    }

    // The extra text goes in before the closing brace and must begin with a comma: File("a.wav",
    // R"(, "Loop": true)") gives {"Source": "a.wav", "Loop": true}. The path is not escaped, so it
    // may not hold quotes or backslashes.
    static std::string File(const std::string& path, const std::string& more = "")
    {
        return R"({"Source": ")" + path + "\"" + more + "}";
    }

    // The result of the call is ignored on purpose: the handle of a channel that has ended or lost
    // its sound is invalid, the flag then stays false, and that is the answer wanted. Paused, in
    // contrast, expects a live channel.
    static bool Playing(FMOD::Channel* channel)
    {
        bool playing = false;
        channel->isPlaying(&playing);
        return playing;
    }

    static bool Paused(FMOD::Channel* channel)
    {
        bool paused = false;
        EXPECT_EQ(channel->getPaused(&paused), FMOD_OK);
        return paused;
    }

    void FinishedLoading() { EventSystem::Send(SpaceManager::GetInstance(), new NamedEvent("FinishedLoading")); }

    std::string folder = MakeTempFolder();
    // Owned by the fixture and deleted in TearDown; a test must not delete these objects itself.
    std::vector<GameObject*> objects;
};
} // namespace

TEST(SoundPlayerFields, DefaultsKeysAndTheFactoryPrototype)
{
    ComponentFactory::GetInstance()->Load();
    // The component comes from the factory without an owner, and no audio system has been started
    // by this test, so making a player may not depend on either.
    std::unique_ptr<Component> made(ComponentFactory::GetInstance()->Create("SoundPlayer"));
    auto* player = dynamic_cast<SoundPlayer*>(made.get());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetName(), "SoundPlayer");
    EXPECT_EQ(player->source, "");
    EXPECT_EQ(player->volume, 1.0f);
    EXPECT_EQ(player->pitch, 0.0f);
    EXPECT_FALSE(player->isStudioEvent || player->loop || player->stream || player->sleep);
    EXPECT_EQ(player->channel, nullptr);
    std::vector<std::string> keys;
    for (const SerializeField* field : player->fields)
        keys.push_back(field->name);
    // The order counts as well as the names, since the clone test below takes the first field to
    // be "Source". Whether a player plays a Studio event is not a key: it follows from the source.
    EXPECT_EQ(keys, (std::vector<std::string>{"Source", "Volume", "Pitch", "Loop", "Stream", "Sleep"}));
    EXPECT_TRUE(AudioSystem::GetInstance()->sounds.empty());
}

TEST_F(Players, ReadingAFileLoadsItOnceAndACloneCopiesEverySettingWithoutLoading)
{
    const std::string path = Tone("a.wav");
    SoundPlayer* player = nullptr;
    {
        LogCapture warnings(Logger::WARNING);
        // Every setting differs from its default, so one that Clone forgot would show up as the
        // default value.
        player = Read(File(path, R"(, "Volume": 0.5, "Pitch": -3.0, "Loop": true, "Stream": true, "Sleep": true)"));
        // The shared sound is released before it is made, and the first time there is none.
        EXPECT_NE(
            warnings.Text().find("Tried to unload the sound '" + path + "', but this sound had never been loaded."),
            std::string::npos)
            << warnings.Text();
    }
    ASSERT_TRUE(audio->HasSound(path));
    // Kept for comparison: loading a path again replaces its sound, so an unchanged pointer after
    // Clone shows that the clone loaded nothing.
    FMOD::Sound* sound = audio->sounds.at(path);
    // The original is given a channel so that the null channel of the clone means something. A
    // copied one would let two players pause and drop the same voice.
    player->Play();
    ASSERT_NE(player->channel, nullptr);

    LogCapture log(Logger::DEBUG);
    std::unique_ptr<Component> copy(player->Clone());
    auto* clone = dynamic_cast<SoundPlayer*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "SoundPlayer");
    EXPECT_EQ(clone->source, path);
    EXPECT_EQ(clone->volume, 0.5f);
    EXPECT_EQ(clone->pitch, -3.0f);
    EXPECT_TRUE(clone->loop && clone->stream && clone->sleep);
    EXPECT_FALSE(clone->isStudioEvent);
    EXPECT_EQ(clone->channel, nullptr);
    EXPECT_EQ(clone->parent, nullptr);
    EXPECT_EQ(audio->sounds.at(path), sound);
    EXPECT_EQ(log.Text(), "");
    // The clone's fields are its own.
    clone->fields[0]->Read(JsonValue("other.wav"));
    // Fields write into members of a player. If the clone had kept the original's fields, the read
    // above would have changed the original's source to "other.wav".
    EXPECT_EQ(player->source, path);

    // The copy is used after its original has been destroyed at the end of the block, so it must
    // not refer to anything inside it.
    Component* eventCopy = nullptr;
    {
        SoundPlayer eventPlayer;
        eventPlayer.Deserialize(ParseJson(R"({"Source": ")" + kLogo + "\"}"));
        EXPECT_TRUE(eventPlayer.isStudioEvent);
        eventCopy = eventPlayer.Clone();
    }
    EXPECT_TRUE(dynamic_cast<SoundPlayer*>(eventCopy)->isStudioEvent);
    delete eventCopy;
}

// The sound's mode from the two flags, and the group it plays in: only a looping stream goes to "Stream".
TEST_F(Players, ModeAndGroupFollowLoopAndStream)
{
    struct Case
    {
        bool loop;
        bool stream;
        FMOD_MODE mode;
        bool inStreamGroup;
    };
    // The stream flag picks the first half of the mode and the loop flag the second. Only the last
    // row, with both set, expects the stream group; a stream that plays once stays with the
    // ordinary sounds.
    const Case cases[] = {
        {false, false, FMOD_CREATECOMPRESSEDSAMPLE | FMOD_LOOP_OFF, false},
        {true, false, FMOD_CREATECOMPRESSEDSAMPLE | FMOD_LOOP_NORMAL, false},
        {false, true, FMOD_CREATESTREAM | FMOD_LOOP_OFF, false},
        {true, true, FMOD_CREATESTREAM | FMOD_LOOP_NORMAL, true},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string what =
            std::string("loop ") + (c.loop ? "on" : "off") + ", stream " + (c.stream ? "on" : "off");
        // Sounds are shared by path, so each case gets a file of its own. With one common file,
        // every read would release the sound of the case before.
        const std::string path = Tone("mode" + std::to_string(index++) + ".wav");
        SoundPlayer* player = Start(File(path, std::string(R"(, "Loop": )") + (c.loop ? "true" : "false") +
                                                   R"(, "Stream": )" + (c.stream ? "true" : "false")));
        FMOD_MODE mode = 0;
        ASSERT_EQ(audio->sounds.at(path)->getMode(&mode), FMOD_OK) << what;
        EXPECT_EQ(mode, c.mode) << what;
        ASSERT_NE(player->channel, nullptr) << what;
        FMOD::ChannelGroup* group = nullptr;
        ASSERT_EQ(player->channel->getChannelGroup(&group), FMOD_OK) << what;
        EXPECT_EQ(group, c.inStreamGroup ? audio->streamGroup : audio->soundGroup) << what;
        EXPECT_TRUE(Playing(player->channel)) << what;
        EXPECT_FALSE(Paused(player->channel)) << what;
    }
}

TEST_F(Players, PitchStepsOf10595AndTheVolumeAsWritten)
{
    // The factor is the expected ratio of the channel's frequency to the file's own rate.
    struct Case
    {
        float pitch;
        float volume;
        float factor;
    };
    // 1.0595^12 and 1.0595^-12, not exactly two and a half.
    const Case cases[] = {{0.0f, 1.0f, 1.0f}, {12.0f, 0.25f, 2.0008f}, {-12.0f, 1.5f, 0.4998f}, {1.0f, 0.0f, 1.0595f}};
    const std::string path = Tone("pitch.wav");
    for (const Case& c : cases)
    {
        SoundPlayer* player = Start(
            File(path, R"(, "Pitch": )" + std::to_string(c.pitch) + R"(, "Volume": )" + std::to_string(c.volume)));
        ASSERT_NE(player->channel, nullptr) << c.pitch;
        float frequency = 0.0f;
        ASSERT_EQ(player->channel->getFrequency(&frequency), FMOD_OK);
        // The tone is recorded at 22050 Hz, so dividing by that leaves the pitch factor. Twelve
        // steps up give 1.0595 multiplied by itself twelve times, about 2.0008, which is a channel
        // frequency near 44118 Hz.
        EXPECT_NEAR(frequency / 22050.0f, c.factor, 1e-4f) << c.pitch;
        float volume = -1.0f;
        ASSERT_EQ(player->channel->getVolume(&volume), FMOD_OK);
        // The volume of a player is not clamped: 1.5 reaches the channel as 1.5, whereas the
        // volume event for a bus cuts it to 1.
        EXPECT_FLOAT_EQ(volume, c.volume) << c.pitch;
    }
}

TEST_F(Players, APlayerPlaysItsEventAtInitAndStopsItAtShutdown)
{
    SoundPlayer* player = Start(R"({"Source": ")" + kForest + "\"}");
    EXPECT_TRUE(player->isStudioEvent);
    // A Studio event leaves no trace in the sound map and, below, no channel in the player; the
    // audio system's own instance is what plays, so its state is asked for by path.
    EXPECT_FALSE(audio->HasSound(kForest));
    EXPECT_TRUE(audio->IsEventPlaying(kForest));
    EXPECT_EQ(player->channel, nullptr);
    player->GetOwner()->Shutdown();
    EXPECT_FALSE(audio->IsEventPlaying(kForest));
}

TEST_F(Players, ShutdownPausesTheChannelAndTheNextPlayStartsANewOne)
{
    SoundPlayer* player = Start(File(Tone("a.wav")));
    // The player forgets its channel at shutdown, so the pointer is kept here to see what became
    // of it.
    FMOD::Channel* first = player->channel;
    ASSERT_NE(first, nullptr);
    player->GetOwner()->Shutdown();
    EXPECT_EQ(player->channel, nullptr);
    // A paused channel still counts as playing in FMOD, so these two checks together mean that it
    // was halted but not stopped.
    EXPECT_TRUE(Playing(first));
    EXPECT_TRUE(Paused(first));

    player->Play();
    ASSERT_NE(player->channel, nullptr);
    EXPECT_NE(player->channel, first);
    EXPECT_TRUE(Playing(player->channel));
    EXPECT_FALSE(Paused(player->channel));
    // The later play must not wake the old channel: it stays paused beside the new one, and the
    // two are never heard together.
    EXPECT_TRUE(Paused(first));
}

TEST_F(Players, ASleepingPlayerPlaysOnEachFinishedLoadingAndResumesAChannelStillPlaying)
{
    // Short enough to run out within the test, which the last part needs in order to see a fresh
    // start.
    SoundPlayer* sleeper = Start(File(Tone("short.wav", 0.2), R"(, "Sleep": true)"));
    Start(R"({"Source": ")" + kLogo + R"(", "Sleep": true})");
    SoundPlayer* awake = Start(File(Tone("long.wav")));
    EXPECT_EQ(sleeper->channel, nullptr);
    EXPECT_FALSE(audio->IsEventPlaying(kLogo));
    FMOD::Channel* awakeChannel = awake->channel;
    ASSERT_NE(awakeChannel, nullptr);
    // Three players have been initialised but only the one that is awake has a channel; the other
    // two wait for the event.
    EXPECT_EQ(ChannelsPlaying(), 1);
    // Paused, so that a play would show.
    ASSERT_EQ(awakeChannel->setPaused(true), FMOD_OK);

    FinishedLoading();
    FMOD::Channel* first = sleeper->channel;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Playing(first));
    EXPECT_TRUE(audio->IsEventPlaying(kLogo));
    // An awake player takes no notice.
    EXPECT_EQ(awake->channel, awakeChannel);
    EXPECT_TRUE(Paused(awakeChannel));
    // The count includes the awake player's paused channel, next to the sleeper's tone and the
    // logo event.
    EXPECT_EQ(ChannelsPlaying(), 3);

    // Still playing, even paused: the same channel goes on.
    ASSERT_EQ(first->setPaused(true), FMOD_OK);
    FinishedLoading();
    // The same channel was resumed. A new one would have raised the count to four and left the
    // paused one behind.
    EXPECT_EQ(sleeper->channel, first);
    EXPECT_FALSE(Paused(first));
    EXPECT_EQ(ChannelsPlaying(), 3);

    // Once it has ended, the next one starts it again.
    ASSERT_GE(UpdateUntil([&] { return !Playing(first); }), 0.0);
    FinishedLoading();
    ASSERT_NE(sleeper->channel, nullptr);
    // The old channel had ended, so there was nothing to resume and the player took a new one.
    EXPECT_NE(sleeper->channel, first);
    EXPECT_TRUE(Playing(sleeper->channel));
}

TEST_F(Players, ASecondPlayerOfTheSameSourceReleasesTheSharedSoundAndEachPlaysOnItsOwnChannel)
{
    const std::string path = Tone("shared.wav");
    SoundPlayer* first = Start(File(path, R"(, "Loop": true)"));
    FMOD::Sound* before = audio->sounds.at(path);
    FMOD::Channel* firstChannel = first->channel;
    ASSERT_TRUE(Playing(firstChannel));

    SoundPlayer* second = nullptr;
    {
        LogCapture warnings(Logger::WARNING);
        // Read without Init, so that what follows is the effect of loading alone: the shared sound
        // is replaced before the second player has played anything.
        second = Read(File(path));
        EXPECT_EQ(warnings.Text().find("Tried to unload"), std::string::npos) << warnings.Text();
    }
    // Made again with the second player's settings; the first player's voice went with the old sound.
    FMOD::Sound* after = audio->sounds.at(path);
    EXPECT_NE(after, before);
    FMOD_MODE mode = 0;
    EXPECT_EQ(before->getMode(&mode), FMOD_ERR_INVALID_HANDLE);
    ASSERT_EQ(after->getMode(&mode), FMOD_OK);
    // The first player asked for a loop, but the settings of whoever loads last decide the mode of
    // the shared sound, so it no longer loops for either of them.
    EXPECT_EQ(mode, FMOD_CREATECOMPRESSEDSAMPLE | FMOD_LOOP_OFF);
    EXPECT_FALSE(Playing(firstChannel));

    second->GetOwner()->Init();
    // The first player lost its voice and does not start again by itself. Play finds the sound by
    // its path, so it now gets the new one.
    first->Play();
    ASSERT_NE(first->channel, firstChannel);
    EXPECT_NE(first->channel, second->channel);
    for (FMOD::Channel* channel : {first->channel, second->channel})
    {
        FMOD::Sound* playing = nullptr;
        ASSERT_EQ(channel->getCurrentSound(&playing), FMOD_OK);
        // One sound, two channels: sharing saves the loading, while pausing or stopping one player
        // leaves the other alone.
        EXPECT_EQ(playing, after);
        EXPECT_TRUE(Playing(channel));
    }
    EXPECT_EQ(ChannelsPlaying(), 2);
}

TEST_F(Players, StoppingAfterTheAudioSystemHasShutDownIsQuiet)
{
    SoundPlayer* event = Start(R"({"Source": ")" + kForest + "\"}");
    SoundPlayer* file = Start(File(Tone("a.wav"), R"(, "Loop": true)"));
    ASSERT_NE(file->channel, nullptr);
    ASSERT_TRUE(audio->IsEventPlaying(kForest));
    // The players still hold what they had before this call: one a channel that is now gone, the
    // other the path of an event that was playing.
    audio->Shutdown();

    // As the spaces torn down after the audio system do.
    LogCapture log(Logger::DEBUG);
    for (SoundPlayer* player : {event, file})
    {
        EXPECT_NO_THROW(player->GetOwner()->Shutdown());
        EXPECT_NO_THROW(player->GetOwner()->Unload());
        // The channel must be cleared even though its handle is dead, so that later calls do not
        // reach for it.
        EXPECT_EQ(player->channel, nullptr);
    }
    EXPECT_EQ(log.Text(), "");
}

TEST_F(Players, ASoundNeverLoadedWarnsAndPlaysNothing)
{
    // Each make returns a player that has an owner but has not been initialised, so the warning
    // can be tied to Init.
    struct Case
    {
        const char* what;
        std::function<SoundPlayer*()> make;
        std::string warning;
    };
    const std::string path = Tone("a.wav");
    const Case cases[] = {
        {"empty source", [&] { return Read("{}"); }, "Tried to play a sound '' that had never been loaded."},
        {"not read from a file",
         [&] {
             auto* player = new SoundPlayer();
             // The source is set directly, which skips the loading that comes with reading it from
             // JSON. The file exists, so what is missing is its entry in the sound map, not the
             // file.
             player->source = path;
             objects.push_back(new GameObject("Unread"));
             objects.back()->AddComponent(player);
             return player;
         },
         "Tried to play a sound '" + path + "' that had never been loaded."},
    };
    for (const Case& c : cases)
    {
        SoundPlayer* player = c.make();
        // The capture opens after the player has been made, which keeps messages from reading out
        // of the check.
        LogCapture warnings(Logger::WARNING);
        player->GetOwner()->Init();
        EXPECT_NE(warnings.Text().find(c.warning), std::string::npos) << c.what << ": " << warnings.Text();
        EXPECT_EQ(player->channel, nullptr) << c.what;
        EXPECT_NO_THROW(player->GetOwner()->Shutdown()) << c.what;
    }
    EXPECT_EQ(ChannelsPlaying(), 0);
}

TEST_F(Players, AMissingFileOrAnEventNotInTheListThrows)
{
    {
        LogCapture log;
        // A file source is opened while it is read, so a missing file throws here, before Init,
        // and leaves no entry in the sound map.
        const std::string thrown = ThrownText([&] { Read(File(folder + "/missing.wav")); });
        EXPECT_EQ(thrown, FMOD_ErrorString(FMOD_ERR_FILE_NOTFOUND));
        EXPECT_NE(log.Text().find("FMOD ERROR: " + thrown), std::string::npos) << log.Text();
        EXPECT_FALSE(audio->HasSound(folder + "/missing.wav"));
    }
    // An event source is only a name at this point: reading it succeeds, and the failure comes
    // when Init tries to play it. Shutdown then throws as well, with the text for stopping,
    // because the event is just as unknown there.
    SoundPlayer* player = Read(R"({"Source": "event:/SFX/Nothing"})");
    LogCapture log;
    EXPECT_EQ(ThrownText([&] { player->GetOwner()->Init(); }), "Tried to play an unknown FMOD studio event.");
    EXPECT_EQ(ThrownText([&] { player->GetOwner()->Shutdown(); }), "Tried to stop an unknown FMOD studio event.");
}

TEST(SoundPlayerWithoutAudio, AFileReadBeforeTheAudioSystemStartsIsAnErrorNotACrash)
{
    const std::string folder = MakeTempFolder();
    const std::string path = folder + "/a.wav";
    ASSERT_TRUE(WriteTone(path, 440.0, 0.2));
    SoundPlayer player;
    {
        LogCapture log;
        // With no core system to make the sound, the player logs an error and keeps its source,
        // which is why Play below can name the path in its warning.
        EXPECT_NO_THROW(player.Deserialize(ParseJson(R"({"Source": ")" + path + "\"}")));
        EXPECT_NE(log.Text().find("The sound '" + path + "' was not loaded: the audio system is not running."),
                  std::string::npos)
            << log.Text();
    }
    EXPECT_FALSE(AudioSystem::GetInstance()->HasSound(path));
    LogCapture warnings(Logger::WARNING);
    player.Play();
    EXPECT_NE(warnings.Text().find("Tried to play a sound '" + path + "' that had never been loaded."),
              std::string::npos);
    std::filesystem::remove_all(folder);
}

// What comes out of the device: a 440 Hz tone played by one player, then by another twelve steps up.
TEST(SoundPlayerRender, ATonePlaysAtItsPitchAndAtTwiceThatTwelveStepsUp)
{
    const std::string folder = MakeTempFolder();
    const std::string wave = folder + "/out.wav";
    const std::string tone = folder + "/a.wav";
    ASSERT_TRUE(WriteTone(tone, 440.0, 0.4));
    // The output file has to be chosen before Init opens the device. If that is not possible the
    // test ends here, with nothing started.
    if (!RenderAudioTo(wave))
        return;
    AudioSystem* audio = AudioSystem::GetInstance();
    audio->Init();

    GameObject plain("Plain");
    auto* first = new SoundPlayer();
    // Read after Init, since a sound can be loaded only while the audio system is running.
    first->Deserialize(ParseJson(R"({"Source": ")" + tone + "\"}"));
    plain.AddComponent(first);
    plain.Init();
    // The tone lasts 0.4 s, so about 0.2 s of silence follows it. That gap lets the second tone be
    // found, and it means the first has ended before reading the same source again releases its
    // sound.
    UpdateUntil([] { return false; }, 0.6);
    GameObject raised("Raised");
    auto* second = new SoundPlayer();
    second->Deserialize(ParseJson(R"({"Source": ")" + tone + R"(", "Pitch": 12.0})"));
    raised.AddComponent(second);
    raised.Init();
    // At about twice the speed the 0.4 s tone takes only some 0.2 s, which fits well into this
    // time.
    UpdateUntil([] { return false; }, 0.4);
    // Closing the device completes the file.
    audio->Shutdown();

    const Samples heard = ReadSamples(wave);
    ASSERT_EQ(heard.rate, 44100);
    // Silence comes before the first tone for an unknown time, so the measuring points are counted
    // from where the signal first passes 0.1.
    const std::size_t start = FirstAbove(heard, 0.1f);
    ASSERT_LT(start, heard.mono.size());
    // At 44100 samples a second, 2205 samples skip the first 50 ms and 8820 cover 200 ms, which
    // stays inside the 400 ms of the tone.
    EXPECT_NEAR(ToneFrequency(heard, start + 2205, 8820), 440.0, 4.0);
    // 17640 samples are 0.4 s, the length of the first tone, so the search for the next one begins
    // where the first has run out.
    const std::size_t next = NextToneStart(heard, start + 17640);
    // Makes sure that 150 ms of samples follow the second start; the measurement below needs 1323
    // + 4410 = 5733 samples, or 130 ms.
    ASSERT_LT(next + 6615, heard.mono.size());
    // The expected value is about 880.4 Hz, a little over double because the step is 1.0595. The
    // window is shorter than for the first tone, as this one lasts only half as long, and the
    // tolerance is wider.
    EXPECT_NEAR(ToneFrequency(heard, next + 1323, 4410), 440.0 * std::pow(1.0595, 12.0), 8.0);
    std::filesystem::remove_all(folder);
}
