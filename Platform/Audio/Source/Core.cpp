/*
 * Plays sounds through OpenAL behind FMOD's core interface. A public method looks its handle up in
 * the shared tables and passes the work to the SystemImpl found there. A play makes a channel and
 * gives it an OpenAL source if one can be had; without one the channel runs silently, its position
 * kept by the clock. Volume, pitch and pause combine along the chain of parent groups, and Apply
 * pushes the result to the source. Before a pitch, pause or parent changes, Advance must first
 * count the time passed under the old settings. Refresh notices the end of a voice and destroys
 * it, so a channel pointer must not be used after a refresh that returned false.
 */
#include "Internal.h"

#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace FmodLocal
{

namespace
{

// The two bits contradict each other, so a mode that sets both is refused. With neither set, a new
// sound does not loop, and Channel::setMode leaves the channel's looping as it was.
constexpr FMOD_MODE kLoopBits = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL;
// CreateSound answers FMOD_ERR_UNSUPPORTED to a mode with a bit outside this set, rather than
// ignoring the bit.
constexpr FMOD_MODE kKnownModes =
    kLoopBits | FMOD_2D | FMOD_CREATESTREAM | FMOD_CREATESAMPLE | FMOD_CREATECOMPRESSEDSAMPLE;

ALenum FormatOf(int channels)
{
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

} // namespace

// Waits for the device opening started by Initialize and takes over its result. The get() call
// leaves the future invalid, so only the first call waits or reports. The device and context
// members hold nothing useful until this has run, so code reads them after calling it; null means
// the engine runs silently.
ALCcontext* SystemImpl::Context()
{
    if (!opening.valid())
        return context;
    const Opened opened = opening.get();
    device = opened.device;
    context = opened.context;
    // Reported here, on the caller's thread: the debug callback is the game's.
    if (opened.contextRefused)
        Report(FMOD_DEBUG_LEVEL_WARNING, "System::initialize", "the audio device gave no context; running silently");
    else if (!device)
        Report(FMOD_DEBUG_LEVEL_LOG, "System::initialize", "no audio device; running silently");
    return context;
}

// The current context is shared by the whole process, so it is checked before OpenAL calls rather
// than assumed. Context() has to stand first in the condition, because it fills the context member
// compared after it.
void SystemImpl::MakeCurrent()
{
    if (Context() && alcGetCurrentContext() != context)
        alcMakeContextCurrent(context);
}

// Opens the device on another thread, so the caller does not wait for the driver. The lambda
// captures nothing and hands back its result through the future, so no engine field is touched
// from that thread. FMOD_OK is returned before the outcome is known: a missing device later means
// silent playback, not an error.
FMOD_RESULT SystemImpl::Initialize(int channelLimit)
{
    maxChannels = channelLimit;
    opening = std::async(std::launch::async, [] {
        Opened opened;
        opened.device = alcOpenDevice(nullptr);
        if (!opened.device)
            return opened;
        // No effect sends: nothing here uses them, and each voice would keep their state.
        const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
        // The attribute list is pairs ended by a zero: the send count with value 0, then the
        // terminator.
        opened.context = alcCreateContext(opened.device, attributes);
        if (!opened.context || !alcMakeContextCurrent(opened.context))
        {
            // The context may exist and still have failed to become current. It must go before the
            // device, since OpenAL does not close a device that still has contexts.
            if (opened.context)
                alcDestroyContext(opened.context);
            alcCloseDevice(opened.device);
            return Opened{nullptr, nullptr, true};
        }
        return opened;
    });
    initialized = true;
    lastUpdate = Clock::now();
    return FMOD_OK;
}

// Takes the engine apart from the users down to what they use: banks, then channels, which point
// at sounds and groups, then sounds, groups, and at last the device. The loops take the last
// element until the list is empty, because each call removes its element from that list.
void SystemImpl::Release()
{
    Tables& t = tables();
    while (!banks.empty())
        UnloadBank(banks.back().get());
    while (!channels.empty())
        Finish(channels.back().get());
    while (!sounds.empty())
        ReleaseSound(sounds.back().get());
    for (auto& group : groups)
        t.controls.erase(group->handle);
    groups.clear();
    // Asking for the context here also waits for an opening still under way, so a device that
    // arrives late is closed too. By now each finished channel has put its source in freeSources,
    // so deleting that list covers them.
    if (Context())
    {
        MakeCurrent();
        if (!freeSources.empty())
            alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
        freeSources.clear();
        // A context must not be current when it is destroyed, and it must be destroyed before its
        // device is closed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
    }
    t.studios.Remove(studio);
    t.cores.Remove(core);
    initialized = false;
}

// Makes a group, enters it in the handle table and leaves its ownership with the engine. The
// returned pointer survives growth of the list, since the list holds owning pointers and not the
// groups themselves.
GroupImpl* SystemImpl::NewGroup(const std::string& name, GroupImpl* parent, bool ofBus)
{
    auto group = std::make_unique<GroupImpl>();
    group->handle = NextHandle();
    group->name = name;
    group->parent = parent;
    group->ofBus = ofBus;
    tables().controls[group->handle] = ControlRef{nullptr, group.get()};
    groups.push_back(std::move(group));
    return groups.back().get();
}

// Removes one group and hands its channels and child groups to its parent, so nothing stops
// playing. Time is counted first, while the group's pitch and pause still apply; the closing
// ApplyAll then pushes the gains and rates that hold without it. ChannelGroup::release turns the
// master group away before coming here.
void SystemImpl::ReleaseGroup(GroupImpl* group)
{
    AdvanceAll();
    for (auto& channel : channels)
        if (channel->group == group)
            channel->group = group->parent;
    for (auto& other : groups)
        if (other->parent == group)
            other->parent = group->parent;
    tables().controls.erase(group->handle);
    groups.erase(std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.get() == group; }));
    ApplyAll();
}

// A group counts as below itself. Thus stopping a group reaches its own channels, and addGroup
// refuses to put a group under itself.
bool SystemImpl::IsBelow(const GroupImpl* group, const GroupImpl* ancestor) const
{
    for (; group; group = group->parent)
        if (group == ancestor)
            return true;
    return false;
}

// Builds a sound without registering it: the handle and the place in the sounds list are the
// caller's task. On failure, out is left untouched.
FMOD_RESULT SystemImpl::CreateSound(const std::string& path, FMOD_MODE mode, std::unique_ptr<SoundImpl>& out)
{
    if (mode & ~kKnownModes)
        return FMOD_ERR_UNSUPPORTED;
    if ((mode & kLoopBits) == kLoopBits)
        return FMOD_ERR_INVALID_PARAM;
    // A stream is decoded while it plays, which rules out the two modes that ask for a sample
    // loaded up front.
    if ((mode & FMOD_CREATESTREAM) && (mode & (FMOD_CREATESAMPLE | FMOD_CREATECOMPRESSEDSAMPLE)))
        return FMOD_ERR_INVALID_PARAM;
    // Streams open the file here as well, to check it and learn its format. This decoder ends with
    // the function; each channel playing the stream opens its own in AttachSound.
    Decoder decoder;
    FMOD_RESULT result = decoder.Open(path);
    if (result != FMOD_OK)
        return result;
    auto sound = std::make_unique<SoundImpl>();
    sound->engine = this;
    sound->path = path;
    sound->mode = mode;
    sound->stream = (mode & FMOD_CREATESTREAM) != 0;
    sound->loop = (mode & FMOD_LOOP_NORMAL) != 0;
    sound->channels = decoder.channels;
    sound->rate = decoder.rate;
    sound->frames = decoder.frames;
    if (!sound->stream)
    {
        // Samples are interleaved, so the size is frames times channels: 1000 stereo frames need
        // 2000 values.
        sound->pcm.resize(static_cast<std::size_t>(decoder.frames * decoder.channels));
        sf_count_t got = decoder.Read(sound->pcm.data(), decoder.frames);
        if (got <= 0)
        {
            Report(FMOD_DEBUG_LEVEL_ERROR, "System::createSound", "the sound file '" + path + "' could not be read");
            return FMOD_ERR_FILE_BAD;
        }
        // The file may yield fewer frames than it announced. The count really read replaces the
        // announced one, because the end of a silent voice and the reported length both rest on
        // it.
        sound->frames = got;
        sound->pcm.resize(static_cast<std::size_t>(got * decoder.channels));
    }
    out = std::move(sound);
    return FMOD_OK;
}

void SystemImpl::ReleaseSound(SoundImpl* sound)
{
    // Collected first, because Finish erases from the channels list and would upset a loop running
    // over it.
    std::vector<ChannelImpl*> playing;
    for (auto& channel : channels)
        if (channel->sound == sound)
            playing.push_back(channel.get());
    for (ChannelImpl* channel : playing)
        Finish(channel);
    // The channels are finished by now, which matters: OpenAL refuses to delete a buffer still
    // attached to a source.
    if (sound->buffer && Context())
    {
        MakeCurrent();
        alDeleteBuffers(1, &sound->buffer);
        sound->buffer = 0;
    }
    // Only a sound with a public handle is in the sounds list. Erasing it there destroys it, so
    // the pointer is dead afterwards; a sound without a handle is left to its owner.
    if (sound->handle)
    {
        tables().sounds.Remove(sound->handle);
        sounds.erase(std::find_if(sounds.begin(), sounds.end(), [&](auto& s) { return s.get() == sound; }));
    }
}

// Gives a source from the free list, or makes a new one while fewer than maxChannels have been
// made. Zero is a normal answer, with no device or no source to be had, and makes the voice a
// silent one.
ALuint SystemImpl::AcquireSource()
{
    if (!Context())
        return 0;
    MakeCurrent();
    if (!freeSources.empty())
    {
        ALuint source = freeSources.back();
        freeSources.pop_back();
        return source;
    }
    if (sourcesMade >= maxChannels)
        return 0;
    // Clears an error left by an earlier call, so that the check below speaks only of
    // alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    ++sourcesMade;
    // Plain playback: no placement, no distance attenuation, volumes above 1 allowed.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(source, AL_MAX_GAIN, 16.0f);
    return source;
}

// Decodes up to kStreamChunk frames into one buffer and queues it on the channel's source. False
// means nothing was left to decode, and the buffer then stays out of the queue.
bool SystemImpl::QueueChunk(ChannelImpl* channel, ALuint buffer)
{
    SoundImpl* sound = channel->sound;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kStreamChunk * sound->channels));
    sf_count_t filled = 0;
    while (filled < kStreamChunk && !channel->decoderDone)
    {
        // The write offset is in samples, not frames: after 300 stereo frames the next read starts
        // at value 600.
        sf_count_t got = channel->decoder->Read(samples.data() + filled * sound->channels, kStreamChunk - filled);
        filled += got;
        if (filled < kStreamChunk)
        {
            // A looping stream goes back to the start within the same chunk, so the seam has no
            // gap. If a chunk wants 100 frames and the file has 30 left, those 30 are followed by
            // the first 70.
            if (channel->loop && got > 0 && channel->decoder->Rewind())
                continue;
            channel->decoderDone = true;
        }
    }
    if (filled == 0)
        return false;
    alBufferData(buffer, FormatOf(sound->channels), samples.data(),
                 static_cast<ALsizei>(filled * sound->channels * sizeof(std::int16_t)), sound->rate);
    alSourceQueueBuffers(channel->source, 1, &buffer);
    // The frames in each buffer are remembered in queue order, because the last one may be short.
    // Pump needs the true counts to keep the position right.
    channel->queued.push_back(filled);
    return true;
}

// Connects the channel's source to its sound: a stream gets its own decoder and buffers, a sample
// shares one buffer among its plays. On false, Play gives the source back and the voice goes on
// silently.
bool SystemImpl::AttachSound(ChannelImpl* channel)
{
    SoundImpl* sound = channel->sound;
    alGetError();
    if (sound->stream)
    {
        channel->decoder = std::make_unique<Decoder>();
        if (channel->decoder->Open(sound->path) != FMOD_OK)
            return false;
        alGenBuffers(kStreamBuffers, channel->buffers.data());
        if (alGetError() != AL_NO_ERROR)
        {
            // After a failed alGenBuffers there is nothing to delete; the zeros tell DetachSource
            // so.
            channel->buffers.fill(0);
            return false;
        }
        // A short file may fill only some of the buffers. The rest stay unqueued but keep their
        // names in the array, so DetachSource still deletes them.
        for (ALuint buffer : channel->buffers)
            if (!QueueChunk(channel, buffer))
                break;
        return alGetError() == AL_NO_ERROR;
    }
    // The samples go to the device on the first play that has a source, not when the sound is
    // created.
    if (!sound->buffer)
    {
        alGenBuffers(1, &sound->buffer);
        alBufferData(sound->buffer, FormatOf(sound->channels), sound->pcm.data(),
                     static_cast<ALsizei>(sound->pcm.size() * sizeof(std::int16_t)), sound->rate);
        if (alGetError() != AL_NO_ERROR)
        {
            Report(FMOD_DEBUG_LEVEL_WARNING, "System::playSound",
                   "the device refused the samples of '" + sound->path + "'; it plays silently");
            // The samples stay in pcm, and with the buffer name back at zero the next play tries
            // the upload again.
            alDeleteBuffers(1, &sound->buffer);
            sound->buffer = 0;
            return false;
        }
        // The device holds the samples now; every later play uses its buffer.
        std::vector<std::int16_t>().swap(sound->pcm);
    }
    alSourcei(channel->source, AL_BUFFER, static_cast<ALint>(sound->buffer));
    return alGetError() == AL_NO_ERROR;
}

// Takes the source off the channel and returns it to the free list. It does nothing for a silent
// voice, so Finish can call it for any channel.
void SystemImpl::DetachSource(ChannelImpl* channel)
{
    if (!channel->source)
        return;
    MakeCurrent();
    // Rewound, the source is back in its initial state for the next channel.
    alSourceRewind(channel->source);
    // Setting buffer 0 also empties the queue of a stream. It must come before the deletion below,
    // as OpenAL does not delete buffers in use.
    alSourcei(channel->source, AL_BUFFER, 0);
    alSourcei(channel->source, AL_LOOPING, AL_FALSE);
    // Only a stream fills this array. The buffer of a sample belongs to the sound and must outlive
    // the channel.
    if (channel->buffers[0])
        alDeleteBuffers(kStreamBuffers, channel->buffers.data());
    channel->buffers.fill(0);
    channel->queued.clear();
    freeSources.push_back(channel->source);
    channel->source = 0;
}

// Picks the voice to give up when the limit is reached: the one paused longest, else the oldest
// one-shot, else the oldest loop. Looping voices whose sound has no handle are passed over even
// when paused, so the answer may be null.
ChannelImpl* SystemImpl::VoiceToTake() const
{
    // A looping Studio instance taken here would read stopped for good; a one-shot would end soon anyway.
    ChannelImpl* paused = nullptr;
    ChannelImpl* oneShot = nullptr;
    ChannelImpl* looping = nullptr;
    for (const auto& channel : channels) // in play order: the first found is the oldest
    {
        if (channel->loop && channel->sound->handle == 0)
            continue;
        // Only the channel's own flag counts here; a voice held still by a paused group is ranked
        // as a playing one.
        if (channel->paused)
        {
            if (!paused || channel->pausedSince < paused->pausedSince)
                paused = channel.get();
        }
        else if (!channel->loop)
            oneShot = oneShot ? oneShot : channel.get();
        else
            looping = looping ? looping : channel.get();
    }
    return paused ? paused : oneShot ? oneShot : looping;
}

// Starts a voice, making room first if the limit is reached. Null means only that no voice could
// be taken; a lack of device or source still yields a channel, which plays silently.
ChannelImpl* SystemImpl::Play(SoundImpl* sound, GroupImpl* group, bool paused)
{
    if (static_cast<int>(channels.size()) >= maxChannels)
    {
        // Voices that have ended but were not yet noticed are cleared away first, so a live one is
        // not cut off needlessly. The loop goes over copied handles and looks each up again,
        // because Refresh may erase from the channels list.
        for (Handle handle : ChannelHandles())
            if (ChannelImpl* channel = tables().Control(reinterpret_cast<void*>(handle)).channel)
                Refresh(channel);
    }
    if (static_cast<int>(channels.size()) >= maxChannels)
    {
        ChannelImpl* victim = VoiceToTake();
        if (!victim)
        {
            Report(FMOD_DEBUG_LEVEL_WARNING, "System::playSound",
                   "every voice holds a looping event: '" + sound->path + "' is not played");
            return nullptr;
        }
        Finish(victim);
    }
    auto channel = std::make_unique<ChannelImpl>();
    channel->handle = NextHandle();
    channel->sound = sound;
    channel->group = group;
    channel->frequency = static_cast<float>(sound->rate);
    channel->loop = sound->loop;
    channel->serial = ++playSerial;
    channel->tick = Clock::now();
    // Set even when the voice is not paused, so that one started paused is ranked by its start.
    channel->pausedSince = channel->tick;
    channel->source = AcquireSource();
    if (channel->source && !AttachSound(channel.get()))
        DetachSource(channel.get());
    tables().controls[channel->handle] = ControlRef{channel.get(), nullptr};
    channels.push_back(std::move(channel));
    ChannelImpl* played = channels.back().get();
    // The flag must be in place before Apply, which would otherwise start the source and let a
    // paused voice be heard.
    played->paused = paused;
    Apply(played);
    return played;
}

std::vector<Handle> SystemImpl::ChannelHandles() const
{
    std::vector<Handle> handles;
    for (auto& channel : channels)
        handles.push_back(channel->handle);
    return handles;
}

bool SystemImpl::EffectivelyPaused(const ChannelImpl* channel) const
{
    if (channel->paused)
        return true;
    for (const GroupImpl* group = channel->group; group; group = group->parent)
        if (group->paused)
            return true;
    return false;
}

// Multiplies the channel's volume by that of each group up to the root. A channel at 0.5 in a
// group at 0.5 under a master at 1 gives 0.25.
float SystemImpl::EffectiveGain(const ChannelImpl* channel) const
{
    float gain = channel->volume;
    for (const GroupImpl* group = channel->group; group; group = group->parent)
        gain *= group->volume;
    return gain;
}

float SystemImpl::EffectiveRate(const ChannelImpl* channel) const
{
    float rate = channel->frequency * channel->pitch;
    for (const GroupImpl* group = channel->group; group; group = group->parent)
        rate *= group->pitch;
    return rate;
}

// Moves the position of a voice without a source by the time since the last call; half a second at
// 44100 frames per second adds 22050. The rate and pause in force now are applied to the whole
// span, which is why callers come here before changing either.
void SystemImpl::Advance(ChannelImpl* channel)
{
    Clock::time_point now = Clock::now();
    double elapsed = std::chrono::duration<double>(now - channel->tick).count();
    // Moved on for paused voices too, or the pause would be counted as playing time on resuming.
    channel->tick = now;
    if (!channel->source && !EffectivelyPaused(channel))
        channel->position += elapsed * EffectiveRate(channel);
}

void SystemImpl::AdvanceAll()
{
    for (auto& channel : channels)
        Advance(channel.get());
}

// Brings the source in line with the channel and its groups, and starts or pauses it as needed.
// Silent voices need nothing here, as Advance reads the same settings directly.
void SystemImpl::Apply(ChannelImpl* channel)
{
    if (!channel->source)
        return;
    MakeCurrent();
    ALuint source = channel->source;
    alSourcef(source, AL_GAIN, EffectiveGain(channel));
    // OpenAL wants a ratio to the buffer's own rate, not a frequency: 24000 for a sound of 48000
    // gives 0.5.
    alSourcef(source, AL_PITCH, EffectiveRate(channel) / static_cast<float>(channel->sound->rate));
    // A stream loops by rewinding its decoder in QueueChunk; looping the source would repeat the
    // queued buffers instead.
    if (!channel->sound->stream)
        alSourcei(source, AL_LOOPING, channel->loop ? AL_TRUE : AL_FALSE);
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // A stopped source is left alone in both branches below. Starting it here would replay a sound
    // that has ended; Refresh decides between an end and a stream that ran dry.
    bool paused = EffectivelyPaused(channel);
    if (paused && state == AL_PLAYING)
        alSourcePause(source);
    else if (!paused && (state == AL_INITIAL || state == AL_PAUSED))
    {
        alSourcePlay(source);
        channel->started = true;
    }
}

void SystemImpl::ApplyAll()
{
    for (auto& channel : channels)
        Apply(channel.get());
}

// Takes the played buffers off a stream's queue, adds their frames to framesDone and refills them.
// A buffer for which no data is left stays off the queue, which is how the queue empties at the
// end.
void SystemImpl::Pump(ChannelImpl* channel)
{
    ALint processed = 0;
    alGetSourcei(channel->source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(channel->source, 1, &buffer);
        if (!channel->queued.empty())
        {
            channel->framesDone += channel->queued.front();
            channel->queued.pop_front();
        }
        QueueChunk(channel, buffer);
    }
}

// Brings one voice up to date and finishes it if it has ended. False means the channel has been
// destroyed and the pointer must not be used again.
bool SystemImpl::Refresh(ChannelImpl* channel)
{
    Advance(channel);
    bool ended = false;
    SoundImpl* sound = channel->sound;
    if (channel->source)
    {
        MakeCurrent();
        // Done before the state is judged, so that the queue below holds only what has yet to be
        // played.
        if (sound->stream)
            Pump(channel);
        ALint state = AL_INITIAL;
        alGetSourcei(channel->source, AL_SOURCE_STATE, &state);
        // The started flag is checked so that only a voice which has once played can count as
        // ended.
        if (state == AL_STOPPED && channel->started)
        {
            if (!sound->stream || channel->queued.empty())
                ended = true;
            else if (!EffectivelyPaused(channel))
                alSourcePlay(channel->source); // ran dry between updates
        }
    }
    else if (channel->position >= static_cast<double>(sound->frames))
    {
        // The remainder keeps the overshoot: position 2300 in a sound of 1000 frames becomes 300,
        // not 0.
        if (channel->loop)
            channel->position = std::fmod(channel->position, static_cast<double>(sound->frames));
        else
            ended = true;
    }
    if (ended)
        Finish(channel);
    return !ended;
}

// Ends a voice at once: its source goes back to the free list, its handle stops resolving, and
// erasing it from the list destroys it. The channel pointer is dead on return.
void SystemImpl::Finish(ChannelImpl* channel)
{
    DetachSource(channel);
    tables().controls.erase(channel->handle);
    channels.erase(std::find_if(channels.begin(), channels.end(), [&](auto& c) { return c.get() == channel; }));
}

// Gives the play position in frames of the sound, from the clock for a silent voice and from the
// source otherwise.
sf_count_t SystemImpl::Position(ChannelImpl* channel)
{
    sf_count_t frames = channel->sound->frames;
    if (!channel->source)
        return std::min(static_cast<sf_count_t>(channel->position), frames);
    MakeCurrent();
    ALint offset = 0;
    alGetSourcei(channel->source, AL_SAMPLE_OFFSET, &offset);
    if (!channel->sound->stream)
        return offset;
    // The source's offset covers only buffers still queued, so the frames already taken off are
    // added. For a loop of 8000 frames, 20000 done plus an offset of 500 gives 20500, which is
    // 4500 into the present round.
    sf_count_t played = channel->framesDone + offset;
    return channel->loop ? played % frames : std::min(played, frames);
}

void SystemImpl::UpdateCore()
{
    // Works on copied handles, since a voice that ends is erased from the list during the loop.
    for (Handle handle : ChannelHandles())
        if (ChannelImpl* channel = tables().Control(reinterpret_cast<void*>(handle)).channel)
            Refresh(channel);
}

// Release has to run while the engine is still in the list: erasing the entry destroys the engine,
// and the pointer with it.
void DestroySystem(SystemImpl* engine)
{
    engine->Release();
    auto& engines = tables().engines;
    engines.erase(std::find_if(engines.begin(), engines.end(), [&](auto& e) { return e.get() == engine; }));
}

} // namespace FmodLocal

using namespace FmodLocal;

namespace
{

// The initialised engine of a core handle, or the reason there is none.
FMOD_RESULT FindCoreSystem(const void* handle, SystemImpl*& engine)
{
    engine = tables().cores.Find(handle);
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    return engine->initialized ? FMOD_OK : FMOD_ERR_UNINITIALIZED;
}

// A live channel, brought up to date; null once it has ended.
ChannelImpl* LiveChannel(const void* handle)
{
    ChannelImpl* channel = tables().Control(handle).channel;
    if (!channel || !channel->sound->engine->Refresh(channel))
        return nullptr;
    return channel;
}

// A channel reaches its engine through its sound; a group holds no such link and is searched for
// in each engine. An empty control matches nothing and gives null, which callers treat as an
// invalid handle.
SystemImpl* SystemOf(const ControlRef& control)
{
    if (control.channel)
        return control.channel->sound->engine;
    for (auto& engine : tables().engines)
        for (auto& group : engine->groups)
            if (group.get() == control.group)
                return engine.get();
    return nullptr;
}

// Reads one setting that a channel and a channel group both keep.
template <class T>
FMOD_RESULT ReadControl(const void* handle, T* out, T none, T ChannelImpl::*ofChannel, T GroupImpl::*ofGroup)
{
    // Written before any check, so a failed call leaves the neutral value rather than what the
    // caller had there.
    Clear(out, none);
    ControlRef control = tables().Control(handle);
    // A channel is refreshed before it is read, so one that has just ended reports an invalid
    // handle instead of stale settings.
    if (control.channel && !LiveChannel(handle))
        return FMOD_ERR_INVALID_HANDLE;
    if (!control.channel && !control.group)
        return FMOD_ERR_INVALID_HANDLE;
    if (!out)
        return FMOD_ERR_INVALID_PARAM;
    *out = control.channel ? control.channel->*ofChannel : control.group->*ofGroup;
    return FMOD_OK;
}

} // namespace

FMOD_RESULT FMOD::System::getMasterChannelGroup(ChannelGroup** channelgroup)
{
    Clear<ChannelGroup*>(channelgroup, nullptr);
    SystemImpl* engine;
    if (FMOD_RESULT result = FindCoreSystem(this, engine); result != FMOD_OK)
        return result;
    if (!channelgroup)
        return FMOD_ERR_INVALID_PARAM;
    *channelgroup = AsPublic<ChannelGroup>(engine->Master()->handle);
    return FMOD_OK;
}

FMOD_RESULT FMOD::System::createChannelGroup(const char* name, ChannelGroup** channelgroup)
{
    Clear<ChannelGroup*>(channelgroup, nullptr);
    SystemImpl* engine;
    if (FMOD_RESULT result = FindCoreSystem(this, engine); result != FMOD_OK)
        return result;
    if (!channelgroup)
        return FMOD_ERR_INVALID_PARAM;
    // A new group starts directly under the master group; a null name becomes an empty one.
    GroupImpl* group = engine->NewGroup(name ? name : "", engine->Master(), false);
    *channelgroup = AsPublic<ChannelGroup>(group->handle);
    return FMOD_OK;
}

FMOD_RESULT FMOD::System::createSound(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* /*exinfo*/,
                                      Sound** sound)
{
    Clear<Sound*>(sound, nullptr);
    SystemImpl* engine;
    if (FMOD_RESULT result = FindCoreSystem(this, engine); result != FMOD_OK)
        return result;
    if (!name || !sound)
        return FMOD_ERR_INVALID_PARAM;
    std::unique_ptr<SoundImpl> created;
    if (FMOD_RESULT result = engine->CreateSound(FilePath(name), mode, created); result != FMOD_OK)
        return result;
    // The table gets the plain pointer before ownership moves to the list. The move does not
    // change the sound's address, so the entry stays right.
    created->handle = tables().sounds.Add(created.get());
    *sound = AsPublic<Sound>(created->handle);
    engine->sounds.push_back(std::move(created));
    return FMOD_OK;
}

// Since the stream bit is added, a mode that also asks for a sample fails with
// FMOD_ERR_INVALID_PARAM in CreateSound.
FMOD_RESULT FMOD::System::createStream(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    return createSound(name, mode | FMOD_CREATESTREAM, exinfo, sound);
}

FMOD_RESULT FMOD::System::playSound(Sound* sound, ChannelGroup* channelgroup, bool paused, Channel** channel)
{
    Clear<Channel*>(channel, nullptr);
    SystemImpl* engine;
    if (FMOD_RESULT result = FindCoreSystem(this, engine); result != FMOD_OK)
        return result;
    SoundImpl* played = tables().sounds.Find(sound);
    // Sounds and groups of another engine are refused: their buffers and sources belong to that
    // engine's context.
    if (!played || played->engine != engine)
        return FMOD_ERR_INVALID_HANDLE;
    GroupImpl* group = engine->Master();
    if (channelgroup)
    {
        ControlRef control = tables().Control(channelgroup);
        if (!control.group || SystemOf(control) != engine)
            return FMOD_ERR_INVALID_HANDLE;
        group = control.group;
    }
    ChannelImpl* made = engine->Play(played, group, paused);
    if (!made)
        return FMOD_ERR_CHANNEL_ALLOC;
    Clear<Channel*>(channel, AsPublic<Channel>(made->handle));
    return FMOD_OK;
}

// Counts the voices after clearing away those that have ended. The first figure includes silent
// voices, the second only those holding a source.
FMOD_RESULT FMOD::System::getChannelsPlaying(int* channels, int* realchannels)
{
    Clear(channels, 0);
    Clear(realchannels, 0);
    SystemImpl* engine;
    if (FMOD_RESULT result = FindCoreSystem(this, engine); result != FMOD_OK)
        return result;
    engine->UpdateCore();
    int real = 0;
    for (auto& channel : engine->channels)
        real += channel->source ? 1 : 0;
    Clear(channels, static_cast<int>(engine->channels.size()));
    Clear(realchannels, real);
    return FMOD_OK;
}

// Refills streams and removes ended voices, so it has to be called often enough that the queued
// chunks do not run out.
FMOD_RESULT FMOD::System::update()
{
    SystemImpl* engine;
    if (FMOD_RESULT result = FindCoreSystem(this, engine); result != FMOD_OK)
        return result;
    engine->UpdateCore();
    return FMOD_OK;
}

FMOD_RESULT FMOD::System::release()
{
    SystemImpl* engine = tables().cores.Find(this);
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    // Every core system here belongs to a Studio system, which alone may end it.
    Report(FMOD_DEBUG_LEVEL_ERROR, "System::release",
           "the core system belongs to a Studio system: release the Studio system instead");
    return FMOD_ERR_INVALID_PARAM;
}

// Also ends each channel still playing the sound, whose handles then become invalid.
FMOD_RESULT FMOD::Sound::release()
{
    SoundImpl* sound = tables().sounds.Find(this);
    if (!sound)
        return FMOD_ERR_INVALID_HANDLE;
    sound->engine->ReleaseSound(sound);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Sound::getMode(FMOD_MODE* mode)
{
    Clear<FMOD_MODE>(mode, 0);
    SoundImpl* sound = tables().sounds.Find(this);
    if (!sound)
        return FMOD_ERR_INVALID_HANDLE;
    if (!mode)
        return FMOD_ERR_INVALID_PARAM;
    *mode = sound->mode;
    return FMOD_OK;
}

// Milliseconds are multiplied out before the division, so part seconds survive: 66150 frames at
// 44100 give 1500. Units other than milliseconds and PCM frames are refused.
FMOD_RESULT FMOD::Sound::getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype)
{
    Clear(length, 0u);
    SoundImpl* sound = tables().sounds.Find(this);
    if (!sound)
        return FMOD_ERR_INVALID_HANDLE;
    if (!length || (lengthtype != FMOD_TIMEUNIT_MS && lengthtype != FMOD_TIMEUNIT_PCM))
        return FMOD_ERR_INVALID_PARAM;
    *length =
        static_cast<unsigned int>(lengthtype == FMOD_TIMEUNIT_PCM ? sound->frames : sound->frames * 1000 / sound->rate);
    return FMOD_OK;
}

// The priority is a constant; VoiceToTake does not consult any priority.
FMOD_RESULT FMOD::Sound::getDefaults(float* frequency, int* priority)
{
    Clear(frequency, 0.0f);
    Clear(priority, 0);
    SoundImpl* sound = tables().sounds.Find(this);
    if (!sound)
        return FMOD_ERR_INVALID_HANDLE;
    Clear(frequency, static_cast<float>(sound->rate));
    Clear(priority, 128);
    return FMOD_OK;
}

// Ends one channel, or for a group each channel in it and in the groups below it. The groups
// themselves stay, with their settings.
FMOD_RESULT FMOD::ChannelControl::stop()
{
    ControlRef control = tables().Control(this);
    SystemImpl* engine = SystemOf(control);
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    if (control.channel)
    {
        engine->Finish(control.channel);
        return FMOD_OK;
    }
    // Gathered first, as Finish changes the list being searched.
    std::vector<ChannelImpl*> below;
    for (auto& channel : engine->channels)
        if (engine->IsBelow(channel->group, control.group))
            below.push_back(channel.get());
    for (ChannelImpl* channel : below)
        engine->Finish(channel);
    return FMOD_OK;
}

FMOD_RESULT FMOD::ChannelControl::setPaused(bool paused)
{
    ControlRef control = tables().Control(this);
    if (control.channel)
    {
        ChannelImpl* channel = LiveChannel(this);
        if (!channel)
            return FMOD_ERR_INVALID_HANDLE;
        SystemImpl* engine = channel->sound->engine;
        engine->Advance(channel);
        // Pausing a paused channel keeps the earlier time, so a repeated call does not make it
        // look recently paused to VoiceToTake.
        if (paused && !channel->paused)
            channel->pausedSince = Clock::now();
        channel->paused = paused;
        engine->Apply(channel);
        return FMOD_OK;
    }
    SystemImpl* engine = SystemOf(control);
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    // Silent voices are counted forward under the old flag. Without this, the time since their
    // last update would be lost on pausing, or the paused time added on resuming.
    engine->AdvanceAll();
    control.group->paused = paused;
    engine->ApplyAll();
    return FMOD_OK;
}

FMOD_RESULT FMOD::ChannelControl::getPaused(bool* paused)
{
    return ReadControl(this, paused, false, &ChannelImpl::paused, &GroupImpl::paused);
}

// No Advance is needed, unlike in setPitch, because volume has no effect on the position.
FMOD_RESULT FMOD::ChannelControl::setVolume(float volume)
{
    ControlRef control = tables().Control(this);
    if (control.channel && !LiveChannel(this))
        return FMOD_ERR_INVALID_HANDLE;
    SystemImpl* engine = SystemOf(control);
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    if (!FiniteNonNegative(volume))
        return FMOD_ERR_INVALID_PARAM;
    if (control.channel)
    {
        control.channel->volume = volume;
        engine->Apply(control.channel);
    }
    else
    {
        control.group->volume = volume;
        engine->ApplyAll();
    }
    return FMOD_OK;
}

FMOD_RESULT FMOD::ChannelControl::getVolume(float* volume)
{
    return ReadControl(this, volume, 0.0f, &ChannelImpl::volume, &GroupImpl::volume);
}

FMOD_RESULT FMOD::ChannelControl::setPitch(float pitch)
{
    ControlRef control = tables().Control(this);
    if (control.channel && !LiveChannel(this))
        return FMOD_ERR_INVALID_HANDLE;
    SystemImpl* engine = SystemOf(control);
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    if (!FiniteNonNegative(pitch))
        return FMOD_ERR_INVALID_PARAM;
    if (control.channel)
    {
        // Counts the time so far at the old pitch. A silent voice that ran one second at pitch 1
        // would otherwise be credited with two when the pitch becomes 2.
        engine->Advance(control.channel);
        control.channel->pitch = pitch;
        engine->Apply(control.channel);
    }
    else
    {
        engine->AdvanceAll();
        control.group->pitch = pitch;
        engine->ApplyAll();
    }
    return FMOD_OK;
}

FMOD_RESULT FMOD::ChannelControl::getPitch(float* pitch)
{
    return ReadControl(this, pitch, 0.0f, &ChannelImpl::pitch, &GroupImpl::pitch);
}

// A paused voice still counts as playing. A channel that has ended gives an invalid handle along
// with false, while a group with no voices gives FMOD_OK and false.
FMOD_RESULT FMOD::ChannelControl::isPlaying(bool* isplaying)
{
    Clear(isplaying, false);
    ControlRef control = tables().Control(this);
    if (control.channel)
    {
        if (!LiveChannel(this))
            return FMOD_ERR_INVALID_HANDLE;
        Clear(isplaying, true);
        return FMOD_OK;
    }
    SystemImpl* engine = SystemOf(control);
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    engine->UpdateCore();
    bool any = false;
    for (auto& channel : engine->channels)
        any = any || engine->IsBelow(channel->group, control.group);
    Clear(isplaying, any);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Channel::setFrequency(float frequency)
{
    ChannelImpl* channel = LiveChannel(this);
    if (!channel)
        return FMOD_ERR_INVALID_HANDLE;
    if (!std::isfinite(frequency) || frequency <= 0.0f)
        return FMOD_ERR_INVALID_PARAM;
    SystemImpl* engine = channel->sound->engine;
    engine->Advance(channel);
    channel->frequency = frequency;
    engine->Apply(channel);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Channel::getFrequency(float* frequency)
{
    Clear(frequency, 0.0f);
    ChannelImpl* channel = LiveChannel(this);
    if (!channel)
        return FMOD_ERR_INVALID_HANDLE;
    if (!frequency)
        return FMOD_ERR_INVALID_PARAM;
    *frequency = channel->frequency;
    return FMOD_OK;
}

// Changes only the looping of this channel, not of its sound. FMOD_2D is accepted and changes
// nothing.
FMOD_RESULT FMOD::Channel::setMode(FMOD_MODE mode)
{
    ChannelImpl* channel = LiveChannel(this);
    if (!channel)
        return FMOD_ERR_INVALID_HANDLE;
    if (mode & ~(kLoopBits | FMOD_2D))
        return FMOD_ERR_UNSUPPORTED;
    if ((mode & kLoopBits) == kLoopBits)
        return FMOD_ERR_INVALID_PARAM;
    if (mode & kLoopBits)
        channel->loop = (mode & FMOD_LOOP_NORMAL) != 0;
    // Apply passes the flag to the source of a sample. A stream reads it in QueueChunk when its
    // decoder runs short, so chunks already queued are not affected.
    channel->sound->engine->Apply(channel);
    return FMOD_OK;
}

// Combines the sound's mode with the channel's own looping, which may differ after setMode.
// Exactly one loop bit is set in the answer.
FMOD_RESULT FMOD::Channel::getMode(FMOD_MODE* mode)
{
    Clear<FMOD_MODE>(mode, 0);
    ChannelImpl* channel = LiveChannel(this);
    if (!channel)
        return FMOD_ERR_INVALID_HANDLE;
    if (!mode)
        return FMOD_ERR_INVALID_PARAM;
    *mode = (channel->sound->mode & ~kLoopBits) | (channel->loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT postype)
{
    Clear(position, 0u);
    ChannelImpl* channel = LiveChannel(this);
    if (!channel)
        return FMOD_ERR_INVALID_HANDLE;
    if (!position || (postype != FMOD_TIMEUNIT_MS && postype != FMOD_TIMEUNIT_PCM))
        return FMOD_ERR_INVALID_PARAM;
    sf_count_t frames = channel->sound->engine->Position(channel);
    *position = static_cast<unsigned int>(postype == FMOD_TIMEUNIT_PCM ? frames : frames * 1000 / channel->sound->rate);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Channel::getChannelGroup(ChannelGroup** channelgroup)
{
    Clear<ChannelGroup*>(channelgroup, nullptr);
    ChannelImpl* channel = LiveChannel(this);
    if (!channel)
        return FMOD_ERR_INVALID_HANDLE;
    if (!channelgroup)
        return FMOD_ERR_INVALID_PARAM;
    *channelgroup = AsPublic<ChannelGroup>(channel->group->handle);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Channel::getCurrentSound(Sound** sound)
{
    Clear<Sound*>(sound, nullptr);
    ChannelImpl* channel = LiveChannel(this);
    if (!channel)
        return FMOD_ERR_INVALID_HANDLE;
    if (!sound)
        return FMOD_ERR_INVALID_PARAM;
    // The sounds of Studio events have no public handle.
    *sound = channel->sound->handle ? AsPublic<Sound>(channel->sound->handle) : nullptr;
    return FMOD_OK;
}

FMOD_RESULT FMOD::ChannelGroup::release()
{
    ControlRef control = tables().Control(this);
    SystemImpl* engine = control.group ? SystemOf(control) : nullptr;
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    // The master group and the groups of buses cannot be released through this call.
    if (control.group == engine->Master() || control.group->ofBus)
        return FMOD_ERR_INVALID_PARAM;
    engine->ReleaseGroup(control.group);
    return FMOD_OK;
}

FMOD_RESULT FMOD::ChannelGroup::getName(char* name, int namelen)
{
    if (name && namelen > 0)
        name[0] = '\0';
    GroupImpl* group = tables().Control(this).group;
    if (!group)
        return FMOD_ERR_INVALID_HANDLE;
    if (!name || namelen <= 0)
        return FMOD_ERR_INVALID_PARAM;
    // One byte is kept for the terminator, so a longer name is cut: "Music" with a namelen of 4
    // gives "Mus".
    std::size_t count = std::min(group->name.size(), static_cast<std::size_t>(namelen - 1));
    std::memcpy(name, group->name.data(), count);
    name[count] = '\0';
    return FMOD_OK;
}

// Counts only channels placed directly in this group; those in child groups are left out, unlike
// in stop and isPlaying.
FMOD_RESULT FMOD::ChannelGroup::getNumChannels(int* numchannels)
{
    Clear(numchannels, 0);
    ControlRef control = tables().Control(this);
    SystemImpl* engine = control.group ? SystemOf(control) : nullptr;
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    if (!numchannels)
        return FMOD_ERR_INVALID_PARAM;
    engine->UpdateCore();
    int count = 0;
    for (auto& channel : engine->channels)
        count += channel->group == control.group ? 1 : 0;
    *numchannels = count;
    return FMOD_OK;
}

FMOD_RESULT FMOD::ChannelGroup::addGroup(ChannelGroup* group)
{
    ControlRef parent = tables().Control(this);
    ControlRef child = tables().Control(group);
    SystemImpl* engine = parent.group ? SystemOf(parent) : nullptr;
    if (!engine || !child.group || SystemOf(child) != engine)
        return FMOD_ERR_INVALID_HANDLE;
    // The last test prevents a cycle: if the new parent lay below the child, the walks up the
    // parent chain would never end.
    if (child.group == engine->Master() || child.group->ofBus || engine->IsBelow(parent.group, child.group))
        return FMOD_ERR_INVALID_PARAM;
    // The move changes which pitches and pauses apply, so elapsed time is counted under the old
    // parent first.
    engine->AdvanceAll();
    child.group->parent = parent.group;
    engine->ApplyAll();
    return FMOD_OK;
}

// A group without a parent gives FMOD_OK and a null group.
FMOD_RESULT FMOD::ChannelGroup::getParentGroup(ChannelGroup** group)
{
    Clear<ChannelGroup*>(group, nullptr);
    GroupImpl* own = tables().Control(this).group;
    if (!own)
        return FMOD_ERR_INVALID_HANDLE;
    if (!group)
        return FMOD_ERR_INVALID_PARAM;
    *group = own->parent ? AsPublic<ChannelGroup>(own->parent->handle) : nullptr;
    return FMOD_OK;
}
