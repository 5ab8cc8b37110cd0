/*
 * Turns loaded banks into playable events and runs their instances on top of the core mixer.
 * Loading a bank makes descriptions, each with its sound, and buses backed by core groups; an
 * instance of a description plays through one core channel, which it remembers by handle. The
 * public methods at the end never dereference their own object: the pointer is a handle, looked up
 * in the shared tables before any work is passed to the engine. Setters store a value in the
 * instance or group and then push it to the channels, while parameter glides and fade-outs move
 * only when update is called regularly.
 */
#include "Internal.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace FmodLocal
{

namespace
{

// "bus:/Master Bus/Music" sits under "bus:/Master Bus", which sits under "bus:/".
std::string ParentBusPath(const std::string& path)
{
    // The empty string ends the upward walk in LoadBank; without it the root would be its own
    // parent for ever.
    if (path == "bus:/")
        return "";
    // Cutting at the last slash turns "bus:/Music" into "bus:", which has lost the root's slash,
    // so the next line puts it back.
    std::string parent = path.substr(0, path.find_last_of('/'));
    return parent == "bus:" ? "bus:/" : parent;
}

// Maps a parameter's value onto a straight line between two factors. With a range of 0 to 10, low
// 1.0 and high 0.2, a value of 5 gives t = 0.5 and a result of 0.6. A range of zero width yields
// the low factor instead of dividing by zero. Nothing is clamped here; setParameterByName does
// that.
float Lerp(float low, float high, const ParameterDecl& parameter, float value)
{
    float span = parameter.maximum - parameter.minimum;
    float t = span > 0.0f ? (value - parameter.minimum) / span : 0.0f;
    return low + (high - low) * t;
}

} // namespace

// Works in two halves: everything that can fail comes first and touches only local data, then
// buses, events and handles are registered. Keep new failure paths in the first half, or a failed
// load would leave entries behind for a bank that does not exist.
FMOD_RESULT SystemImpl::LoadBank(const std::string& file, BankImpl*& loaded)
{
    for (auto& bank : banks)
        if (bank->file == file)
            return FMOD_ERR_EVENT_ALREADY_LOADED;
    BankData data;
    if (FMOD_RESULT result = ReadBankFile(file, data); result != FMOD_OK)
        return result;

    // The declared set is what events may refer to; the used set adds buses that events borrow
    // from other banks. Being a set, it names each bus once, so this bank adds exactly one to each
    // bus's count however many events play there.
    std::set<std::string> declared(data.buses.begin(), data.buses.end());
    std::set<std::string> used = declared;
    for (const EventEntry& entry : data.events)
    {
        if (events.count(entry.path))
        {
            Report(FMOD_DEBUG_LEVEL_ERROR, "Studio::System::loadBankFile",
                   "bank '" + file + "': the event \"" + entry.path + "\" is already loaded from another bank");
            return FMOD_ERR_EVENT_ALREADY_LOADED;
        }
        // The master bus is always there.
        if (entry.bus != "bus:/" && !declared.count(entry.bus) && !buses.count(entry.bus))
        {
            Report(FMOD_DEBUG_LEVEL_ERROR, "Studio::System::loadBankFile",
                   "bank '" + file + "': the event \"" + entry.path + "\" plays on the bus \"" + entry.bus +
                       "\", which no loaded bank declares");
            return FMOD_ERR_FORMAT;
        }
        used.insert(entry.bus);
    }

    auto bank = std::make_unique<BankImpl>();
    bank->file = file;
    for (const EventEntry& entry : data.events)
    {
        auto description = std::make_unique<DescriptionImpl>();
        description->bank = bank.get();
        description->path = entry.path;
        description->volume = entry.volume;
        description->fadeOut = entry.fadeOut;
        description->parameters = entry.parameters;
        FMOD_MODE mode =
            (entry.stream ? FMOD_CREATESTREAM : FMOD_CREATESAMPLE) | (entry.loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
        if (FMOD_RESULT result = CreateSound(FilePath(entry.sound.c_str()), mode, description->sound);
            result != FMOD_OK)
        {
            Report(FMOD_DEBUG_LEVEL_ERROR, "Studio::System::loadBankFile",
                   "bank '" + file + "': the sound of the event \"" + entry.path + "\" cannot be used");
            return result;
        }
        // This is the only link from a description back to its system, and SystemOfDescription
        // relies on it.
        description->sound->engine = this;
        bank->events.push_back(std::move(description));
    }

    // Shorter paths first, so a bus finds its parent already made.
    std::vector<std::string> ordered(used.begin(), used.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.size() < b.size(); });
    for (const std::string& path : ordered)
    {
        auto existing = buses.find(path);
        if (existing != buses.end())
        {
            // The bus is shared with a bank loaded earlier. Counting this bank too keeps the bus
            // and its group alive when the other one is unloaded.
            ++existing->second->banks;
            continue;
        }
        auto bus = std::make_unique<BusImpl>();
        bus->path = path;
        bus->banks = 1;
        if (path == "bus:/")
            bus->group = Master();
        else
        {
            GroupImpl* parent = Master();
            // Intermediate levels need not exist. For "bus:/A/B" without a "bus:/A", the walk
            // tries "bus:/A", then "bus:/", and if neither is in the map the master group stays
            // the parent.
            for (std::string up = ParentBusPath(path); !up.empty(); up = ParentBusPath(up))
                if (auto found = buses.find(up); found != buses.end())
                {
                    parent = found->second->group;
                    break;
                }
            bus->group = NewGroup(path, parent, true);
        }
        bus->handle = tables().buses.Add(bus.get());
        buses[path] = std::move(bus);
    }
    // Keeps the used buses, not just the declared ones, in the sorted order. UnloadBank must give
    // back exactly the counts taken above, and walks this list backwards.
    bank->buses = ordered;

    // A second pass, because descriptions can be given their bus only once all buses are made.
    // Both event lists were filled in the same order, so one index fits both.
    for (std::size_t i = 0; i < data.events.size(); ++i)
    {
        DescriptionImpl* description = bank->events[i].get();
        description->bus = buses[data.events[i].bus].get();
        events[description->path] = description;
        description->handle = tables().descriptions.Add(description);
    }
    bank->handle = tables().banks.Add(bank.get());
    // The bank lives on the heap, so this pointer stays good when its owner moves into the list on
    // the next line.
    loaded = bank.get();
    banks.push_back(std::move(bank));
    return FMOD_OK;
}

// Tears down in order of dependence: instances with their voices, then the sound they play, then
// the buses, and last the bank that owns the descriptions. The bank pointer is dead on return.
void SystemImpl::UnloadBank(BankImpl* bank)
{
    Tables& t = tables();
    for (auto& description : bank->events)
    {
        // ReleaseInstance erases from the list of instances, so the matches are gathered before
        // any is released. Matching by description also catches instances whose public handle is
        // already gone but which are still sounding.
        std::vector<InstanceImpl*> owned;
        for (auto& instance : instances)
            if (instance->description == description.get())
                owned.push_back(instance.get());
        for (InstanceImpl* instance : owned)
            ReleaseInstance(instance);
        ReleaseSound(description->sound.get());
        events.erase(description->path);
        t.descriptions.Remove(description->handle);
    }
    // Longest paths first, so children go before their parents.
    for (auto it = bank->buses.rbegin(); it != bank->buses.rend(); ++it)
    {
        auto found = buses.find(*it);
        // The decrement happens inside the test. A bus named by two banks goes from 2 to 1 and
        // stays; when the second bank unloads it reaches 0 and is removed below.
        if (found == buses.end() || --found->second->banks > 0)
            continue;
        BusImpl* bus = found->second.get();
        // The bus "bus:/" only borrows the master group, which belongs to the system and must
        // outlive every bank.
        if (bus->group != Master())
            ReleaseGroup(bus->group);
        t.buses.Remove(bus->handle);
        buses.erase(found);
    }
    t.banks.Remove(bank->handle);
    banks.erase(std::find_if(banks.begin(), banks.end(), [&](auto& b) { return b.get() == bank; }));
}

// Targets and current values start equal, so a new instance does not glide. Both lists run
// parallel to the description's parameters, and the same index is used for all three. The system
// owns the instance; callers get a bare pointer.
InstanceImpl* SystemImpl::NewInstance(DescriptionImpl* description)
{
    auto instance = std::make_unique<InstanceImpl>();
    instance->description = description;
    for (const ParameterDecl& parameter : description->parameters)
    {
        instance->targets.push_back(parameter.initial);
        instance->values.push_back(parameter.initial);
    }
    instance->handle = tables().instances.Add(instance.get());
    instances.push_back(std::move(instance));
    return instances.back().get();
}

// Cuts the voice off at once, without a fade, and frees the instance, so the pointer must not be
// used afterwards. An instance that was already released has handle 0, for which the table has
// nothing to remove.
void SystemImpl::ReleaseInstance(InstanceImpl* instance)
{
    if (ChannelImpl* channel = tables().Control(reinterpret_cast<void*>(instance->channel)).channel)
        Finish(channel);
    tables().instances.Remove(instance->handle);
    instances.erase(std::find_if(instances.begin(), instances.end(), [&](auto& i) { return i.get() == instance; }));
}

// Tells whether the instance is still playing, and tidies up if it is not. The channel is looked
// up by handle each time because it may have ended or been taken for another sound meanwhile. A
// null result also clears the stopping flag, so callers should read that flag only after this
// call.
ChannelImpl* SystemImpl::ChannelOf(InstanceImpl* instance)
{
    ChannelImpl* channel = tables().Control(reinterpret_cast<void*>(instance->channel)).channel;
    if (!channel || !Refresh(channel))
    {
        instance->channel = 0;
        instance->stopping = false;
        return nullptr;
    }
    return channel;
}

// Multiplies the event's volume, the instance's volume, the fade and one factor per parameter. For
// example 0.8 * 0.5 * 1.0 with a parameter factor of 0.5 gives 0.2. Bus volumes are not included;
// they sit on the groups.
float SystemImpl::InstanceGain(const InstanceImpl* instance) const
{
    const DescriptionImpl* description = instance->description;
    float gain = description->volume * instance->volume * instance->fade;
    for (std::size_t i = 0; i < description->parameters.size(); ++i)
    {
        const ParameterDecl& parameter = description->parameters[i];
        gain *= Lerp(parameter.volumeAtMinimum, parameter.volumeAtMaximum, parameter, instance->values[i]);
    }
    return gain;
}

float SystemImpl::InstancePitch(const InstanceImpl* instance) const
{
    const DescriptionImpl* description = instance->description;
    float pitch = instance->pitch;
    for (std::size_t i = 0; i < description->parameters.size(); ++i)
    {
        const ParameterDecl& parameter = description->parameters[i];
        pitch *= Lerp(parameter.pitchAtMinimum, parameter.pitchAtMaximum, parameter, instance->values[i]);
    }
    return pitch;
}

// Copies the instance's settings to its channel. Without a channel it does nothing, and the stored
// settings wait for the next StartInstance.
void SystemImpl::ApplyInstance(InstanceImpl* instance)
{
    ChannelImpl* channel = tables().Control(reinterpret_cast<void*>(instance->channel)).channel;
    if (!channel)
        return;
    // Comes before the changes below, so that the time already played is accounted for under the
    // old pitch and pause state.
    Advance(channel);
    channel->volume = InstanceGain(instance);
    channel->pitch = InstancePitch(instance);
    // Only the change from playing to paused sets the time. A volume or parameter change on a
    // paused instance passes through here too and must not make the pause look newer.
    if (instance->paused && !channel->paused)
        channel->pausedSince = Clock::now();
    channel->paused = instance->paused;
    Apply(channel);
}

FMOD_RESULT SystemImpl::StartInstance(InstanceImpl* instance)
{
    // One voice per instance: a playing one starts again from the beginning.
    if (ChannelImpl* playing = ChannelOf(instance))
        Finish(playing);
    DescriptionImpl* description = instance->description;
    // Starts paused so that nothing is heard at the core's default volume and pitch. ApplyInstance
    // below sets the real values and lifts the pause, unless the instance itself is paused.
    ChannelImpl* channel = Play(description->sound.get(), description->bus->group, true);
    if (!channel)
    {
        instance->channel = 0;
        return FMOD_ERR_CHANNEL_ALLOC;
    }
    instance->channel = channel->handle;
    instance->stopping = false;
    // An earlier fade-out may have left this at or near zero, which would make the restarted event
    // silent.
    instance->fade = 1.0f;
    ApplyInstance(instance);
    return FMOD_OK;
}

void SystemImpl::StopInstance(InstanceImpl* instance, FMOD_STUDIO_STOP_MODE mode)
{
    ChannelImpl* channel = ChannelOf(instance);
    if (!channel)
        return;
    // An event without a fade time stops at once in either mode. So the stopping flag is set only
    // when fadeOut is above zero, which UpdateStudio needs because it divides by it.
    if (mode == FMOD_STUDIO_STOP_IMMEDIATE || instance->description->fadeOut <= 0.0f)
    {
        Finish(channel);
        instance->channel = 0;
        instance->stopping = false;
    }
    else
        instance->stopping = true;
}

void SystemImpl::UpdateStudio()
{
    Clock::time_point now = Clock::now();
    float elapsed = std::chrono::duration<float>(now - lastUpdate).count();
    lastUpdate = now;
    // Works on a copy of the list because the last loop erases instances. Each step there erases
    // only its own instance, so the remaining pointers stay good.
    std::vector<InstanceImpl*> current;
    for (auto& instance : instances)
        current.push_back(instance.get());
    for (InstanceImpl* instance : current)
    {
        const DescriptionImpl* description = instance->description;
        for (std::size_t i = 0; i < description->parameters.size(); ++i)
        {
            // Moves the value towards its target without passing it. At speed 2 and 0.1 seconds
            // elapsed the step is 0.2, so 0.5 becomes 0.7 with a target of 1.0, and 0.9 becomes
            // exactly 1.0.
            float step = description->parameters[i].seekSpeed * elapsed;
            float& value = instance->values[i];
            float target = instance->targets[i];
            value = value < target ? std::min(target, value + step) : std::max(target, value - step);
        }
        if (instance->stopping)
        {
            // The fade falls in a straight line over fadeOut seconds: with 2 seconds and updates
            // 0.5 seconds apart it loses 0.25 each time and ends on the fourth. The immediate stop
            // then clears the channel, so the ApplyInstance call below has nothing to do.
            instance->fade -= elapsed / description->fadeOut;
            if (instance->fade <= 0.0f)
                StopInstance(instance, FMOD_STUDIO_STOP_IMMEDIATE);
        }
        ApplyInstance(instance);
    }
    UpdateCore();
    // Released instances go once they have stopped.
    for (InstanceImpl* instance : current)
        if (!instance->handle && !ChannelOf(instance))
            ReleaseInstance(instance);
}

} // namespace FmodLocal

using namespace FmodLocal;

namespace
{

// For calls that need an initialized system. Methods that must also work before that, such as
// initialize and release, look in the table themselves.
FMOD_RESULT FindStudioSystem(const void* handle, SystemImpl*& engine)
{
    engine = tables().studios.Find(handle);
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    return engine->initialized ? FMOD_OK : FMOD_ERR_STUDIO_UNINITIALIZED;
}

// Gives the index shared by the parameter, target and value lists, or -1 for a null or unknown
// name. The match is exact, including case.
int ParameterIndex(const DescriptionImpl* description, const char* name)
{
    if (!name)
        return -1;
    for (std::size_t i = 0; i < description->parameters.size(); ++i)
        if (description->parameters[i].name == name)
            return static_cast<int>(i);
    return -1;
}

SystemImpl* SystemOfDescription(const DescriptionImpl* description)
{
    return description->sound->engine;
}

// A bus holds no pointer to its system, so all systems are searched. Two systems may each have a
// bus with the same path, hence the comparison of the object itself.
SystemImpl* SystemOfBus(const BusImpl* bus)
{
    for (auto& engine : tables().engines)
        if (auto it = engine->buses.find(bus->path); it != engine->buses.end() && it->second.get() == bus)
            return engine.get();
    return nullptr;
}

} // namespace

FMOD_RESULT FMOD::Studio::System::create(System** system, unsigned int headerversion)
{
    Clear<System*>(system, nullptr);
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    if (headerversion != FMOD_VERSION)
        return FMOD_ERR_HEADER_MISMATCH;
    auto engine = std::make_unique<SystemImpl>();
    // The Studio and core handles are different numbers for one and the same object, so either API
    // reaches the same state.
    engine->studio = tables().studios.Add(engine.get());
    engine->core = tables().cores.Add(engine.get());
    // Must be the first group made, since Master() returns the front of the list.
    engine->NewGroup("Master", nullptr, false);
    *system = AsPublic<System>(engine->studio);
    tables().engines.push_back(std::move(engine));
    return FMOD_OK;
}

// Accepts 1 to 4095 channels, and only once per system. The flags and the driver data are ignored.
FMOD_RESULT FMOD::Studio::System::initialize(int maxchannels, FMOD_STUDIO_INITFLAGS /*studioflags*/,
                                             FMOD_INITFLAGS /*flags*/, void* /*extradriverdata*/)
{
    SystemImpl* engine = tables().studios.Find(this);
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    if (engine->initialized)
        return FMOD_ERR_INITIALIZED;
    if (maxchannels <= 0 || maxchannels > 4095)
        return FMOD_ERR_INVALID_PARAM;
    return engine->Initialize(maxchannels);
}

FMOD_RESULT FMOD::Studio::System::release()
{
    SystemImpl* engine = tables().studios.Find(this);
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    DestroySystem(engine);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::System::update()
{
    SystemImpl* engine;
    if (FMOD_RESULT result = FindStudioSystem(this, engine); result != FMOD_OK)
        return result;
    engine->UpdateStudio();
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::System::getCoreSystem(FMOD::System** system)
{
    Clear<FMOD::System*>(system, nullptr);
    SystemImpl* engine = tables().studios.Find(this);
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = AsPublic<FMOD::System>(engine->core);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::System::loadBankFile(const char* filename, FMOD_STUDIO_LOAD_BANK_FLAGS flags, Bank** bank)
{
    Clear<Bank*>(bank, nullptr);
    SystemImpl* engine;
    if (FMOD_RESULT result = FindStudioSystem(this, engine); result != FMOD_OK)
        return result;
    if (!filename || !bank)
        return FMOD_ERR_INVALID_PARAM;
    if (flags != FMOD_STUDIO_LOAD_BANK_NORMAL)
        return FMOD_ERR_UNSUPPORTED;
    BankImpl* loaded = nullptr;
    // The name is normalized before LoadBank compares it with the loaded banks, so the same file
    // written with backslashes is still recognized as loaded.
    if (FMOD_RESULT result = engine->LoadBank(FilePath(filename), loaded); result != FMOD_OK)
        return result;
    *bank = AsPublic<Bank>(loaded->handle);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::System::getEvent(const char* path, EventDescription** event)
{
    Clear<EventDescription*>(event, nullptr);
    SystemImpl* engine;
    if (FMOD_RESULT result = FindStudioSystem(this, engine); result != FMOD_OK)
        return result;
    if (!path || !event)
        return FMOD_ERR_INVALID_PARAM;
    auto it = engine->events.find(path);
    if (it == engine->events.end())
        return FMOD_ERR_EVENT_NOTFOUND;
    *event = AsPublic<EventDescription>(it->second->handle);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::System::getBus(const char* path, Bus** bus)
{
    Clear<Bus*>(bus, nullptr);
    SystemImpl* engine;
    if (FMOD_RESULT result = FindStudioSystem(this, engine); result != FMOD_OK)
        return result;
    if (!path || !bus)
        return FMOD_ERR_INVALID_PARAM;
    auto it = engine->buses.find(path);
    if (it == engine->buses.end())
        return FMOD_ERR_EVENT_NOTFOUND;
    *bus = AsPublic<Bus>(it->second->handle);
    return FMOD_OK;
}

bool FMOD::Studio::System::isValid() const
{
    return tables().studios.Find(this) != nullptr;
}

FMOD_RESULT FMOD::Studio::Bank::unload()
{
    BankImpl* bank = tables().banks.Find(this);
    if (!bank)
        return FMOD_ERR_INVALID_HANDLE;
    for (auto& engine : tables().engines)
        for (auto& loaded : engine->banks)
            if (loaded.get() == bank)
            {
                // This erases from the very list the loop is walking, so the method has to return
                // straight away.
                engine->UnloadBank(bank);
                return FMOD_OK;
            }
    return FMOD_ERR_INTERNAL;
}

FMOD_RESULT FMOD::Studio::Bank::getEventCount(int* count)
{
    Clear(count, 0);
    BankImpl* bank = tables().banks.Find(this);
    if (!bank)
        return FMOD_ERR_INVALID_HANDLE;
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    *count = static_cast<int>(bank->events.size());
    return FMOD_OK;
}

bool FMOD::Studio::Bank::isValid() const
{
    return tables().banks.Find(this) != nullptr;
}

FMOD_RESULT FMOD::Studio::EventDescription::createInstance(EventInstance** instance)
{
    Clear<EventInstance*>(instance, nullptr);
    DescriptionImpl* description = tables().descriptions.Find(this);
    if (!description)
        return FMOD_ERR_INVALID_HANDLE;
    if (!instance)
        return FMOD_ERR_INVALID_PARAM;
    InstanceImpl* made = SystemOfDescription(description)->NewInstance(description);
    *instance = AsPublic<EventInstance>(made->handle);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventDescription::getInstanceCount(int* count)
{
    Clear(count, 0);
    DescriptionImpl* description = tables().descriptions.Find(this);
    if (!description)
        return FMOD_ERR_INVALID_HANDLE;
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    int live = 0;
    // Released instances that are still playing out have handle 0 and are not counted.
    for (auto& instance : SystemOfDescription(description)->instances)
        live += instance->description == description && instance->handle ? 1 : 0;
    *count = live;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventDescription::releaseAllInstances()
{
    DescriptionImpl* description = tables().descriptions.Find(this);
    if (!description)
        return FMOD_ERR_INVALID_HANDLE;
    SystemImpl* engine = SystemOfDescription(description);
    // Includes instances released earlier but still sounding. Unlike EventInstance::release, this
    // silences them at once.
    std::vector<InstanceImpl*> owned;
    for (auto& instance : engine->instances)
        if (instance->description == description)
            owned.push_back(instance.get());
    for (InstanceImpl* instance : owned)
        engine->ReleaseInstance(instance);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventDescription::isOneshot(bool* oneshot)
{
    Clear(oneshot, false);
    DescriptionImpl* description = tables().descriptions.Find(this);
    if (!description)
        return FMOD_ERR_INVALID_HANDLE;
    if (!oneshot)
        return FMOD_ERR_INVALID_PARAM;
    *oneshot = !description->sound->loop;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventDescription::getLength(int* length)
{
    Clear(length, 0);
    DescriptionImpl* description = tables().descriptions.Find(this);
    if (!description)
        return FMOD_ERR_INVALID_HANDLE;
    if (!length)
        return FMOD_ERR_INVALID_PARAM;
    *length = static_cast<int>(description->sound->frames * 1000 / description->sound->rate);
    return FMOD_OK;
}

bool FMOD::Studio::EventDescription::isValid() const
{
    return tables().descriptions.Find(this) != nullptr;
}

namespace
{

// A live instance and its engine.
InstanceImpl* Instance(const void* handle, SystemImpl*& engine)
{
    InstanceImpl* instance = tables().instances.Find(handle);
    engine = instance ? SystemOfDescription(instance->description) : nullptr;
    return instance;
}

} // namespace

FMOD_RESULT FMOD::Studio::EventInstance::start()
{
    SystemImpl* engine;
    InstanceImpl* instance = Instance(this, engine);
    if (!instance)
        return FMOD_ERR_INVALID_HANDLE;
    return engine->StartInstance(instance);
}

FMOD_RESULT FMOD::Studio::EventInstance::stop(FMOD_STUDIO_STOP_MODE mode)
{
    SystemImpl* engine;
    InstanceImpl* instance = Instance(this, engine);
    if (!instance)
        return FMOD_ERR_INVALID_HANDLE;
    if (mode != FMOD_STUDIO_STOP_IMMEDIATE && mode != FMOD_STUDIO_STOP_ALLOWFADEOUT)
        return FMOD_ERR_INVALID_PARAM;
    engine->StopInstance(instance, mode);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventInstance::getPlaybackState(FMOD_STUDIO_PLAYBACK_STATE* state)
{
    Clear(state, FMOD_STUDIO_PLAYBACK_STOPPED);
    SystemImpl* engine;
    InstanceImpl* instance = Instance(this, engine);
    if (!instance)
        return FMOD_ERR_INVALID_HANDLE;
    if (!state)
        return FMOD_ERR_INVALID_PARAM;
    // ChannelOf must run before the flag is read, because it notices a voice that has ended.
    // Otherwise the STOPPED written above stands. A paused instance still counts as playing.
    if (engine->ChannelOf(instance))
        *state = instance->stopping ? FMOD_STUDIO_PLAYBACK_STOPPING : FMOD_STUDIO_PLAYBACK_PLAYING;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventInstance::setParameterByName(const char* name, float value, bool ignoreseekspeed)
{
    SystemImpl* engine;
    InstanceImpl* instance = Instance(this, engine);
    if (!instance)
        return FMOD_ERR_INVALID_HANDLE;
    if (!name || !std::isfinite(value))
        return FMOD_ERR_INVALID_PARAM;
    int index = ParameterIndex(instance->description, name);
    if (index < 0)
        return FMOD_ERR_EVENT_NOTFOUND;
    const ParameterDecl& parameter = instance->description->parameters[static_cast<std::size_t>(index)];
    // Values out of range are pulled in, not refused: with a range of 0 to 10, a value of 12 is
    // stored as 10.
    float clamped = std::clamp(value, parameter.minimum, parameter.maximum);
    instance->targets[static_cast<std::size_t>(index)] = clamped;
    // With no seek speed UpdateStudio would move the value by a step of zero, so it has to jump
    // here. Otherwise only the target changes and later updates glide towards it.
    if (ignoreseekspeed || parameter.seekSpeed <= 0.0f)
        instance->values[static_cast<std::size_t>(index)] = clamped;
    engine->ApplyInstance(instance);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventInstance::getParameterByName(const char* name, float* value, float* finalvalue)
{
    Clear(value, 0.0f);
    Clear(finalvalue, 0.0f);
    SystemImpl* engine;
    InstanceImpl* instance = Instance(this, engine);
    if (!instance)
        return FMOD_ERR_INVALID_HANDLE;
    if (!name)
        return FMOD_ERR_INVALID_PARAM;
    int index = ParameterIndex(instance->description, name);
    if (index < 0)
        return FMOD_ERR_EVENT_NOTFOUND;
    // The first output is the target that was set, the second the value the glide has reached.
    // Either pointer may be null.
    Clear(value, instance->targets[static_cast<std::size_t>(index)]);
    Clear(finalvalue, instance->values[static_cast<std::size_t>(index)]);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventInstance::setPaused(bool paused)
{
    SystemImpl* engine;
    InstanceImpl* instance = Instance(this, engine);
    if (!instance)
        return FMOD_ERR_INVALID_HANDLE;
    // Kept on the instance, so pausing before start takes effect when it is started.
    instance->paused = paused;
    engine->ApplyInstance(instance);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventInstance::getPaused(bool* paused)
{
    Clear(paused, false);
    SystemImpl* engine;
    InstanceImpl* instance = Instance(this, engine);
    if (!instance)
        return FMOD_ERR_INVALID_HANDLE;
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    *paused = instance->paused;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventInstance::setVolume(float volume)
{
    SystemImpl* engine;
    InstanceImpl* instance = Instance(this, engine);
    if (!instance)
        return FMOD_ERR_INVALID_HANDLE;
    if (!FiniteNonNegative(volume))
        return FMOD_ERR_INVALID_PARAM;
    instance->volume = volume;
    engine->ApplyInstance(instance);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventInstance::getVolume(float* volume, float* finalvolume)
{
    Clear(volume, 0.0f);
    Clear(finalvolume, 0.0f);
    SystemImpl* engine;
    InstanceImpl* instance = Instance(this, engine);
    if (!instance)
        return FMOD_ERR_INVALID_HANDLE;
    Clear(volume, instance->volume);
    Clear(finalvolume, engine->InstanceGain(instance));
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventInstance::setPitch(float pitch)
{
    SystemImpl* engine;
    InstanceImpl* instance = Instance(this, engine);
    if (!instance)
        return FMOD_ERR_INVALID_HANDLE;
    if (!FiniteNonNegative(pitch))
        return FMOD_ERR_INVALID_PARAM;
    instance->pitch = pitch;
    engine->ApplyInstance(instance);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventInstance::getPitch(float* pitch, float* finalpitch)
{
    Clear(pitch, 0.0f);
    Clear(finalpitch, 0.0f);
    SystemImpl* engine;
    InstanceImpl* instance = Instance(this, engine);
    if (!instance)
        return FMOD_ERR_INVALID_HANDLE;
    Clear(pitch, instance->pitch);
    Clear(finalpitch, engine->InstancePitch(instance));
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventInstance::getDescription(EventDescription** description)
{
    Clear<EventDescription*>(description, nullptr);
    SystemImpl* engine;
    InstanceImpl* instance = Instance(this, engine);
    if (!instance)
        return FMOD_ERR_INVALID_HANDLE;
    if (!description)
        return FMOD_ERR_INVALID_PARAM;
    *description = AsPublic<EventDescription>(instance->description->handle);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::EventInstance::release()
{
    SystemImpl* engine;
    InstanceImpl* instance = Instance(this, engine);
    if (!instance)
        return FMOD_ERR_INVALID_HANDLE;
    // The handle dies now, but a playing voice is left to finish and UpdateStudio frees the
    // instance afterwards. A looping event goes on until something else ends it, such as
    // stopAllEvents on its bus. An instance that is not playing is freed right here.
    tables().instances.Remove(instance->handle);
    instance->handle = 0;
    if (!engine->ChannelOf(instance))
        engine->ReleaseInstance(instance);
    return FMOD_OK;
}

bool FMOD::Studio::EventInstance::isValid() const
{
    return tables().instances.Find(this) != nullptr;
}

FMOD_RESULT FMOD::Studio::Bus::setVolume(float volume)
{
    BusImpl* bus = tables().buses.Find(this);
    SystemImpl* engine = bus ? SystemOfBus(bus) : nullptr;
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    if (!FiniteNonNegative(volume))
        return FMOD_ERR_INVALID_PARAM;
    bus->group->volume = volume;
    engine->ApplyAll();
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::Bus::getVolume(float* volume, float* finalvolume)
{
    Clear(volume, 0.0f);
    Clear(finalvolume, 0.0f);
    BusImpl* bus = tables().buses.Find(this);
    if (!bus)
        return FMOD_ERR_INVALID_HANDLE;
    float final = 1.0f;
    // The bus's own volume times that of every group above it: 0.5 under a parent at 0.8 gives
    // 0.4.
    for (const GroupImpl* group = bus->group; group; group = group->parent)
        final *= group->volume;
    Clear(volume, bus->group->volume);
    Clear(finalvolume, final);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::Bus::setPaused(bool paused)
{
    BusImpl* bus = tables().buses.Find(this);
    SystemImpl* engine = bus ? SystemOfBus(bus) : nullptr;
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    // Positions are brought up to date before the flag changes, as in ApplyInstance, but for all
    // channels because the flag affects everything below the bus. Each instance keeps its own
    // pause flag.
    engine->AdvanceAll();
    bus->group->paused = paused;
    engine->ApplyAll();
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::Bus::getPaused(bool* paused)
{
    Clear(paused, false);
    BusImpl* bus = tables().buses.Find(this);
    if (!bus)
        return FMOD_ERR_INVALID_HANDLE;
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    *paused = bus->group->paused;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Studio::Bus::stopAllEvents(FMOD_STUDIO_STOP_MODE mode)
{
    BusImpl* bus = tables().buses.Find(this);
    SystemImpl* engine = bus ? SystemOfBus(bus) : nullptr;
    if (!engine)
        return FMOD_ERR_INVALID_HANDLE;
    if (mode != FMOD_STUDIO_STOP_IMMEDIATE && mode != FMOD_STUDIO_STOP_ALLOWFADEOUT)
        return FMOD_ERR_INVALID_PARAM;
    // Goes through instances, so sounds played directly through the core system are not stopped.
    // Released instances that still sound are included, and each fades by its own event's time.
    std::vector<InstanceImpl*> below;
    for (auto& instance : engine->instances)
        if (engine->IsBelow(instance->description->bus->group, bus->group))
            below.push_back(instance.get());
    for (InstanceImpl* instance : below)
        engine->StopInstance(instance, mode);
    return FMOD_OK;
}

bool FMOD::Studio::Bus::isValid() const
{
    return tables().buses.Find(this) != nullptr;
}
