#pragma once

// Inner state of the audio layer. Public handles are numbers looked up in tables, so a stale or null
// handle is simply not found.

#include "FmodStudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace FmodLocal
{

using Clock = std::chrono::steady_clock;
using Handle = std::uintptr_t;

Handle NextHandle();

template <class T>
class HandleTable
{
public:
    Handle Add(T* item)
    {
        Handle handle = NextHandle();
        items[handle] = item;
        return handle;
    }
    T* Find(const void* handle) const
    {
        auto it = items.find(reinterpret_cast<Handle>(handle));
        return it == items.end() ? nullptr : it->second;
    }
    T* Find(Handle handle) const { return Find(reinterpret_cast<const void*>(handle)); }
    void Remove(Handle handle) { items.erase(handle); }

private:
    std::unordered_map<Handle, T*> items;
};

template <class Public>
Public* AsPublic(Handle handle)
{
    return reinterpret_cast<Public*>(handle);
}

// Writes an out-parameter the caller may have left null.
template <class T>
void Clear(T* out, T value)
{
    if (out)
        *out = value;
}

// Volumes, pitches and lengths: finite and not below zero.
inline bool FiniteNonNegative(float value)
{
    return std::isfinite(value) && value >= 0.0f;
}

// Reports through the debug settings (FMOD::Debug_Initialize).
void Report(FMOD_DEBUG_FLAGS level, const char* func, const std::string& message);

// "a\b" names the same file as "a/b".
std::string FilePath(const char* name);

// One open sound file, read as 16-bit samples (one or two channels).
class Decoder
{
public:
    ~Decoder();
    FMOD_RESULT Open(const std::string& path);
    // Frames read; fewer at the end of the file.
    sf_count_t Read(std::int16_t* out, sf_count_t frames);
    bool Rewind();

    int channels = 0;
    int rate = 0;
    sf_count_t frames = 0;

private:
    SNDFILE* file = nullptr;
    std::vector<float> scratch;
};

struct SystemImpl;
struct GroupImpl;

struct SoundImpl
{
    Handle handle = 0; // 0 for sounds owned by an event description
    SystemImpl* engine = nullptr;
    std::string path;
    FMOD_MODE mode = 0;
    bool stream = false;
    bool loop = false;
    int channels = 1;
    int rate = 0;
    sf_count_t frames = 0;
    std::vector<std::int16_t> pcm; // decoded samples until the device holds them; none streamed
    ALuint buffer = 0;             // made on first play with a device
};

constexpr int kStreamBuffers = 4;
constexpr sf_count_t kStreamChunk = 8192;

struct ChannelImpl
{
    Handle handle = 0;
    SoundImpl* sound = nullptr;
    GroupImpl* group = nullptr;
    float volume = 1.0f;
    float pitch = 1.0f;
    float frequency = 0.0f;
    bool paused = true;
    bool loop = false;
    std::uint64_t serial = 0; // play order
    Clock::time_point pausedSince;

    // Without a source the position runs by the clock.
    double position = 0.0;
    Clock::time_point tick;

    ALuint source = 0;
    bool started = false; // the source was played at least once
    std::unique_ptr<Decoder> decoder;
    std::array<ALuint, kStreamBuffers> buffers{};
    std::deque<sf_count_t> queued; // frames of each queued stream buffer
    sf_count_t framesDone = 0;     // frames of the stream buffers already played
    bool decoderDone = false;
};

struct GroupImpl
{
    Handle handle = 0;
    std::string name;
    GroupImpl* parent = nullptr;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool paused = false;
    bool ofBus = false; // a Studio bus's group: only the bus controls it
};

// One control table for channels and groups: ChannelControl calls serve both.
struct ControlRef
{
    ChannelImpl* channel = nullptr;
    GroupImpl* group = nullptr;
};

struct ParameterDecl
{
    std::string name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float initial = 0.0f;
    float seekSpeed = 0.0f; // units per second; 0 = at once
    float volumeAtMinimum = 1.0f;
    float volumeAtMaximum = 1.0f;
    float pitchAtMinimum = 1.0f;
    float pitchAtMaximum = 1.0f;
};

struct BusImpl;
struct BankImpl;
struct InstanceImpl;

struct DescriptionImpl
{
    Handle handle = 0;
    BankImpl* bank = nullptr;
    std::string path;
    BusImpl* bus = nullptr;
    std::unique_ptr<SoundImpl> sound;
    float volume = 1.0f;
    float fadeOut = 0.0f;
    std::vector<ParameterDecl> parameters;
};

struct InstanceImpl
{
    Handle handle = 0; // 0 once released
    DescriptionImpl* description = nullptr;
    Handle channel = 0;
    std::vector<float> targets; // per declared parameter
    std::vector<float> values;  // after the seek glide
    float volume = 1.0f;
    float pitch = 1.0f;
    bool paused = false;
    bool stopping = false;
    float fade = 1.0f;
};

struct BusImpl
{
    Handle handle = 0;
    std::string path;
    GroupImpl* group = nullptr; // the master group for "bus:/"
    int banks = 0;              // loaded banks naming it
};

struct BankImpl
{
    Handle handle = 0;
    std::string file;
    std::vector<std::unique_ptr<DescriptionImpl>> events;
    std::vector<std::string> buses;
};

// One Studio system with its core system and audio device.
struct SystemImpl
{
    Handle studio = 0;
    Handle core = 0;
    bool initialized = false;
    int maxChannels = 0;

    // Null until the device has opened, and for good without one.
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // What the worker opening the device found.
    struct Opened
    {
        ALCdevice* device = nullptr;
        ALCcontext* context = nullptr;
        bool contextRefused = false;
    };
    // Opening the device takes OpenAL Soft a while: it runs on a worker from
    // Initialize on, and the first use of the device waits for it.
    std::future<Opened> opening;
    std::vector<ALuint> freeSources;
    int sourcesMade = 0;

    std::vector<std::unique_ptr<SoundImpl>> sounds;
    std::vector<std::unique_ptr<GroupImpl>> groups; // the master first
    std::vector<std::unique_ptr<ChannelImpl>> channels;
    std::uint64_t playSerial = 0;

    std::vector<std::unique_ptr<BankImpl>> banks;
    std::map<std::string, std::unique_ptr<BusImpl>> buses;
    std::map<std::string, DescriptionImpl*> events;
    std::vector<std::unique_ptr<InstanceImpl>> instances;
    Clock::time_point lastUpdate;

    // Core
    FMOD_RESULT Initialize(int maxChannels);
    void Release();
    // The context once the worker has opened the device (waiting for it the
    // first time, and reporting how it went); null without one.
    ALCcontext* Context();
    void MakeCurrent();
    GroupImpl* Master() const { return groups.front().get(); }
    GroupImpl* NewGroup(const std::string& name, GroupImpl* parent, bool ofBus);
    void ReleaseGroup(GroupImpl* group);
    bool IsBelow(const GroupImpl* group, const GroupImpl* ancestor) const;

    FMOD_RESULT CreateSound(const std::string& path, FMOD_MODE mode, std::unique_ptr<SoundImpl>& sound);
    void ReleaseSound(SoundImpl* sound);
    // Null when every voice is busy and none may be taken.
    ChannelImpl* Play(SoundImpl* sound, GroupImpl* group, bool paused);
    // With every voice busy: the oldest paused one, else the oldest one-shot, else the oldest looping
    // sound of the core system; never a looping Studio instance. Null when there is none.
    ChannelImpl* VoiceToTake() const;
    std::vector<Handle> ChannelHandles() const;
    ALuint AcquireSource();
    bool AttachSound(ChannelImpl* channel);
    void DetachSource(ChannelImpl* channel);
    bool QueueChunk(ChannelImpl* channel, ALuint buffer);
    void AdvanceAll();
    // False when the channel has ended; it is then finished and its handle gone.
    bool Refresh(ChannelImpl* channel);
    void Finish(ChannelImpl* channel);
    void Advance(ChannelImpl* channel);
    void Apply(ChannelImpl* channel);
    void ApplyAll();
    bool EffectivelyPaused(const ChannelImpl* channel) const;
    float EffectiveGain(const ChannelImpl* channel) const;
    float EffectiveRate(const ChannelImpl* channel) const; // source frames per second
    sf_count_t Position(ChannelImpl* channel);
    void Pump(ChannelImpl* channel);
    void UpdateCore();

    // Studio
    FMOD_RESULT LoadBank(const std::string& file, BankImpl*& bank);
    void UnloadBank(BankImpl* bank);
    InstanceImpl* NewInstance(DescriptionImpl* description);
    void ReleaseInstance(InstanceImpl* instance);
    ChannelImpl* ChannelOf(InstanceImpl* instance);
    void StopInstance(InstanceImpl* instance, FMOD_STUDIO_STOP_MODE mode);
    FMOD_RESULT StartInstance(InstanceImpl* instance);
    void ApplyInstance(InstanceImpl* instance);
    float InstanceGain(const InstanceImpl* instance) const;
    float InstancePitch(const InstanceImpl* instance) const;
    void UpdateStudio();
};

// Releases the system and frees it.
void DestroySystem(SystemImpl* engine);

// Every live object by its public handle.
struct Tables
{
    HandleTable<SystemImpl> studios;
    HandleTable<SystemImpl> cores;
    HandleTable<SoundImpl> sounds;
    std::unordered_map<Handle, ControlRef> controls;
    HandleTable<BankImpl> banks;
    HandleTable<DescriptionImpl> descriptions;
    HandleTable<InstanceImpl> instances;
    HandleTable<BusImpl> buses;
    std::vector<std::unique_ptr<SystemImpl>> engines;

    ControlRef Control(const void* handle) const
    {
        auto it = controls.find(reinterpret_cast<Handle>(handle));
        return it == controls.end() ? ControlRef{} : it->second;
    }
};

Tables& tables();

// A bank file read into plain data, checked.
struct EventEntry
{
    std::string path;
    std::string sound;
    std::string bus;
    bool loop = false;
    bool stream = false;
    float volume = 1.0f;
    float fadeOut = 0.0f;
    std::vector<ParameterDecl> parameters;
};

struct BankData
{
    std::vector<std::string> buses;
    std::vector<EventEntry> events;
};

FMOD_RESULT ReadBankFile(const std::string& file, BankData& data);

} // namespace FmodLocal
