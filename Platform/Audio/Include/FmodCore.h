#pragma once

// The core part of our FMOD-shaped audio layer: sounds, channels and channel groups.
// Handles are opaque: a call on a null, released, ended or stolen handle returns FMOD_ERR_INVALID_HANDLE
// and clears its outputs, never crashes.

#include "FmodCommon.h"

namespace FMOD
{

class Sound;
class Channel;
class ChannelGroup;

// The core system of a Studio system (FMOD::Studio::System::getCoreSystem).
class System
{
public:
    FMOD_RESULT getMasterChannelGroup(ChannelGroup** channelgroup);
    // A new group under the master group.
    FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** channelgroup);
    // Decodes the file into memory, or with FMOD_CREATESTREAM opens it to decode while playing.
    FMOD_RESULT createSound(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    FMOD_RESULT createStream(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    // Plays on a new channel in the group (the master group when null). At the channel limit the oldest
    // paused channel is taken first, else the oldest playing one.
    FMOD_RESULT playSound(Sound* sound, ChannelGroup* channelgroup, bool paused, Channel** channel);
    FMOD_RESULT getChannelsPlaying(int* channels, int* realchannels = nullptr);
    FMOD_RESULT update();
    // Releasing the core system of a Studio system releases that Studio system too.
    FMOD_RESULT release();

    System() = delete;
    ~System() = delete;
};

class Sound
{
public:
    // Stops every channel playing it.
    FMOD_RESULT release();
    // The mode it was created with.
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype);
    FMOD_RESULT getDefaults(float* frequency, int* priority);

    Sound() = delete;
    ~Sound() = delete;
};

// What channels and channel groups share. A group's volume and pitch multiply into everything below it,
// and a paused group pauses everything below it.
class ChannelControl
{
public:
    FMOD_RESULT stop();
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPitch(float pitch);
    FMOD_RESULT getPitch(float* pitch);
    // A channel plays (possibly paused) until it ends or is stopped; a group while any channel below it does.
    FMOD_RESULT isPlaying(bool* isplaying);

    ChannelControl() = delete;
    ~ChannelControl() = delete;
};

class Channel : public ChannelControl
{
public:
    // Samples per second; starts at the sound's rate.
    FMOD_RESULT setFrequency(float frequency);
    FMOD_RESULT getFrequency(float* frequency);
    // FMOD_LOOP_OFF or FMOD_LOOP_NORMAL.
    FMOD_RESULT setMode(FMOD_MODE mode);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT getPosition(unsigned int* position, FMOD_TIMEUNIT postype);
    FMOD_RESULT getChannelGroup(ChannelGroup** channelgroup);
    FMOD_RESULT getCurrentSound(Sound** sound);

    Channel() = delete;
    ~Channel() = delete;
};

class ChannelGroup : public ChannelControl
{
public:
    // Its channels and groups move to its parent; the master group cannot be released.
    FMOD_RESULT release();
    FMOD_RESULT getName(char* name, int namelen);
    FMOD_RESULT getNumChannels(int* numchannels);
    // Moves a group under this one.
    FMOD_RESULT addGroup(ChannelGroup* group);
    FMOD_RESULT getParentGroup(ChannelGroup** group);

    ChannelGroup() = delete;
    ~ChannelGroup() = delete;
};

} // namespace FMOD
