#include "SoundPlayer.h"

#include "AudioSystem.h"
#include "Event.h"
#include "EventSystem.h"
#include "Logger.h"
#include "SpaceManager.h"

#include <cmath>

namespace Halvern
{

namespace
{
// One semitone as the players have always tuned it (not quite 2^(1/12)).
constexpr float kSemitone = 1.0595f;
} // namespace

SoundPlayer::SoundPlayer() : Component("SoundPlayer")
{
    RegisterFields();
}

SoundPlayer::SoundPlayer(const SoundPlayer& other)
    : Component(other), source(other.source), volume(other.volume), pitch(other.pitch),
      isStudioEvent(other.isStudioEvent), loop(other.loop), stream(other.stream), sleep(other.sleep)
{
    RegisterFields();
}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::RegisterFields()
{
    AddField("Source", &source);
    AddField("Volume", &volume);
    AddField("Pitch", &pitch);
    AddField("Loop", &loop);
    AddField("Stream", &stream);
    AddField("Sleep", &sleep);
}

Component* SoundPlayer::Clone() const
{
    return new SoundPlayer(*this);
}

void SoundPlayer::Deserialize(const JsonValue& value)
{
    Component::Deserialize(value);
    // Set from the source read now, so a player read again with a file loses its event.
    isStudioEvent = source.find("event:/") != std::string::npos;
    LoadSound();
}

void SoundPlayer::LoadSound()
{
    if (isStudioEvent || source.empty())
        return;
    AudioSystem* audio = AudioSystem::GetInstance();
    // Every player of one source shares its sound: reading another releases it, and the new settings win.
    audio->UnloadSound(source);
    if (audio->HasSound(source))
        return;
    if (!audio->coreSystem)
    {
        HV_LOG(Logger::ERROR, "The sound '", source, "' was not loaded: the audio system is not running.");
        return;
    }
    const FMOD_MODE mode =
        (stream ? FMOD_CREATESTREAM : FMOD_CREATECOMPRESSEDSAMPLE) | (loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    FMOD::Sound* sound = nullptr;
    AudioSystem::CheckResult(audio->coreSystem->createSound(source.c_str(), mode, nullptr, &sound));
    if (sound)
        audio->sounds[source] = sound;
}

void SoundPlayer::Init()
{
    EventSystem::Connect(SpaceManager::GetInstance(), this, "FinishedLoading", &SoundPlayer::OnFinishedLoading);
    if (!sleep)
        Play();
}

void SoundPlayer::OnFinishedLoading(const NamedEvent*)
{
    if (sleep)
        Play();
}

void SoundPlayer::Play()
{
    AudioSystem* audio = AudioSystem::GetInstance();
    if (isStudioEvent)
    {
        audio->PlayEvent(source);
        return;
    }
    if (!audio->HasSound(source))
    {
        HV_LOG(Logger::WARNING, "Tried to play a sound '", source, "' that had never been loaded.");
        return;
    }
    if (channel)
    {
        // A channel that has ended, or whose sound was released, reports not playing.
        bool playing = false;
        channel->isPlaying(&playing);
        if (playing)
        {
            // Resumed rather than started on a second voice.
            channel->setPaused(false);
            return;
        }
    }

    FMOD::Sound* sound = audio->sounds.at(source);
    FMOD_MODE mode = 0;
    AudioSystem::CheckResult(sound->getMode(&mode));
    FMOD::ChannelGroup* group = mode == (FMOD_CREATESTREAM | FMOD_LOOP_NORMAL) ? audio->streamGroup : audio->soundGroup;

    FMOD::Channel* played = nullptr;
    AudioSystem::CheckResult(audio->coreSystem->playSound(sound, group, true, &played));
    // Kept at once, so a failure below still leaves the paused channel to this player.
    channel = played;
    AudioSystem::CheckResult(channel->setVolume(volume));
    float frequency = 0.0f;
    AudioSystem::CheckResult(channel->getFrequency(&frequency));
    AudioSystem::CheckResult(channel->setFrequency(frequency * std::pow(kSemitone, pitch)));
    AudioSystem::CheckResult(channel->setPaused(false));
}

void SoundPlayer::Shutdown()
{
    if (isStudioEvent)
        AudioSystem::GetInstance()->StopEvent(source);
    else if (channel)
        channel->setPaused(true);
    channel = nullptr;
}

} // namespace Halvern
