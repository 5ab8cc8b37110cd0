#pragma once

// The Studio part of our FMOD-shaped audio layer: banks of events and buses.
// A bank is a JSON file of ours: {"<bank file name without extension>": {"buses": [...], "events": [...]}},
// each event naming its sound file (relative to the working directory), bus, loop, stream, volume,
// fade-out and declared parameters. Each event instance plays on one core channel in its bus's group.

#include "FmodCore.h"

typedef unsigned int FMOD_STUDIO_INITFLAGS;
constexpr FMOD_STUDIO_INITFLAGS FMOD_STUDIO_INIT_NORMAL = 0x0000;

typedef unsigned int FMOD_STUDIO_LOAD_BANK_FLAGS;
constexpr FMOD_STUDIO_LOAD_BANK_FLAGS FMOD_STUDIO_LOAD_BANK_NORMAL = 0x0000;

enum FMOD_STUDIO_STOP_MODE
{
    FMOD_STUDIO_STOP_ALLOWFADEOUT, // fades over the event's "fadeOut" seconds
    FMOD_STUDIO_STOP_IMMEDIATE,
};

enum FMOD_STUDIO_PLAYBACK_STATE
{
    FMOD_STUDIO_PLAYBACK_PLAYING,
    FMOD_STUDIO_PLAYBACK_SUSTAINING,
    FMOD_STUDIO_PLAYBACK_STOPPED,
    FMOD_STUDIO_PLAYBACK_STARTING,
    FMOD_STUDIO_PLAYBACK_STOPPING,
};

namespace FMOD::Studio
{

class Bank;
class EventDescription;
class EventInstance;
class Bus;

class System
{
public:
    // A Studio system that still needs initialize. A header version other than FMOD_VERSION is refused.
    static FMOD_RESULT create(System** system, unsigned int headerversion = FMOD_VERSION);
    // Opens the audio device (none: runs silently); maxchannels bounds the channels playing at once.
    FMOD_RESULT initialize(int maxchannels, FMOD_STUDIO_INITFLAGS studioflags, FMOD_INITFLAGS flags,
                           void* extradriverdata);
    // Stops everything, closes the device; every handle of this system is invalid afterwards.
    FMOD_RESULT release();
    // Feeds streams, applies parameter glides and fades, and ends finished channels.
    FMOD_RESULT update();
    FMOD_RESULT getCoreSystem(FMOD::System** system);
    FMOD_RESULT loadBankFile(const char* filename, FMOD_STUDIO_LOAD_BANK_FLAGS flags, Bank** bank);
    // Paths as the bank names them ("event:/...", "bus:/..."), exact and case-sensitive.
    FMOD_RESULT getEvent(const char* path, EventDescription** event);
    FMOD_RESULT getBus(const char* path, Bus** bus);

    bool isValid() const;

    System() = delete;
    ~System() = delete;
};

class Bank
{
public:
    // Stops and releases its events' instances; its buses go when no loaded bank names them.
    FMOD_RESULT unload();
    FMOD_RESULT getEventCount(int* count);

    bool isValid() const;

    Bank() = delete;
    ~Bank() = delete;
};

class EventDescription
{
public:
    FMOD_RESULT createInstance(EventInstance** instance);
    FMOD_RESULT getInstanceCount(int* count);
    // Stops and releases every instance at once.
    FMOD_RESULT releaseAllInstances();
    FMOD_RESULT isOneshot(bool* oneshot);
    FMOD_RESULT getLength(int* length);

    bool isValid() const;

    EventDescription() = delete;
    ~EventDescription() = delete;
};

class EventInstance
{
public:
    // Plays from the beginning; a playing instance restarts (still one voice).
    FMOD_RESULT start();
    FMOD_RESULT stop(FMOD_STUDIO_STOP_MODE mode);
    // Playing until a one-shot's sound ends or the instance is stopped.
    FMOD_RESULT getPlaybackState(FMOD_STUDIO_PLAYBACK_STATE* state);
    // A declared parameter; the value is clamped to its range and glides at its seek speed unless
    // ignoreseekspeed is set.
    FMOD_RESULT setParameterByName(const char* name, float value, bool ignoreseekspeed = false);
    FMOD_RESULT getParameterByName(const char* name, float* value, float* finalvalue = nullptr);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume, float* finalvolume = nullptr);
    FMOD_RESULT setPitch(float pitch);
    FMOD_RESULT getPitch(float* pitch, float* finalpitch = nullptr);
    FMOD_RESULT getDescription(EventDescription** description);
    // The handle is invalid at once; a playing instance plays on until it stops.
    FMOD_RESULT release();

    bool isValid() const;

    EventInstance() = delete;
    ~EventInstance() = delete;
};

class Bus
{
public:
    FMOD_RESULT setVolume(float volume);
    // finalvolume: with the volumes of the buses above it.
    FMOD_RESULT getVolume(float* volume, float* finalvolume = nullptr);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT stopAllEvents(FMOD_STUDIO_STOP_MODE mode);

    bool isValid() const;

    Bus() = delete;
    ~Bus() = delete;
};

} // namespace FMOD::Studio
