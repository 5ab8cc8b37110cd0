/*
 * Plays FMOD Studio events and sets bus volumes, both addressed by their path strings. Init starts
 * FMOD, then reads the GUIDs file line by line, which loads the banks and fills the maps that the
 * later calls look paths up in. Volume changes, the escape key and the closing pause screen arrive
 * as events connected in Init. Update must run regularly to move FMOD along. After Shutdown the
 * handlers stay connected, so the shutDown flag turns the calls that reach FMOD by path into
 * no-ops until the next Init.
 */
#include "AudioSystem.h"

#include "Event.h"
#include "EventSystem.h"
#include "FilePath.h"
#include "InputManager.h"
#include "Logger.h"
#include "SpaceManager.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace Halvern
{

namespace
{
constexpr int kKeyEscape = 256;
constexpr int kMaxChannels = 64;
constexpr const char* kForestMusic = "event:/MUSIC/ForestMap/AdaptiveForestMusic";
constexpr const char* kBossMusic = "event:/MUSIC/BossMap/Boss Music";
constexpr const char* kPausing = "parameter:/Pausing";

constexpr const char* kUnknownPlay = "Tried to play an unknown FMOD studio event.";
constexpr const char* kUnknownStop = "Tried to stop an unknown FMOD studio event.";
constexpr const char* kUnknownData = "Tried to get data about an unknown FMOD studio event.";
constexpr const char* kUnknownBus = "Tried to modify an unkown FMOD studio bus.";

// Matches anywhere in the text, not just at its start.
bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The layer's own detail (which file, which event) behind a failed result.
FMOD_RESULT LogLayerMessage(FMOD_DEBUG_FLAGS flags, const char*, int, const char*, const char* message)
{
    // A message without the error bit is logged as a warning. A null message becomes empty text.
    HV_LOG(flags & FMOD_DEBUG_LEVEL_ERROR ? Logger::ERROR : Logger::WARNING, "Audio: ", message ? message : "");
    return FMOD_OK;
}
} // namespace

AudioSystem* AudioSystem::GetInstance()
{
    static AudioSystem instance;
    return &instance;
}

AudioSystem::AudioSystem() : HalvernObject("AudioSystem") {}

// The order matters: the log callback comes first so that it also hears the creation of the
// system, the core system is fetched from the Studio system, and LoadGUIDs needs the Studio system
// initialised. A failing FMOD call throws out of CheckResult and ends Init at that point.
void AudioSystem::Init()
{
    // A restart begins as the first start did.
    shutDown = false;
    CheckResult(FMOD::Debug_Initialize(FMOD_DEBUG_LEVEL_ERROR | FMOD_DEBUG_LEVEL_WARNING, FMOD_DEBUG_MODE_CALLBACK,
                                       LogLayerMessage));
    CheckResult(FMOD::Studio::System::create(&studioSystem, FMOD_VERSION));
    CheckResult(studioSystem->initialize(kMaxChannels, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr));
    CheckResult(studioSystem->getCoreSystem(&coreSystem));
    CheckResult(coreSystem->getMasterChannelGroup(&masterGroup));
    CheckResult(coreSystem->createChannelGroup("Sound", &soundGroup));
    CheckResult(coreSystem->createChannelGroup("Stream", &streamGroup));

    LoadGUIDs();

    // A shutdown keeps the handlers (they do nothing then), the engine's tear-down deletes
    // them all: each is connected unless it is still held, so it runs once after any restart.
    ConnectOnce(this, "ChangeVolumeEvent", &AudioSystem::SetBusVolume);
    ConnectOnce(InputManager::GetInstance(), "KeyTriggered", &AudioSystem::OnKeyTriggered);
    ConnectOnce(SpaceManager::GetInstance(), "PauseScreenClosed", &AudioSystem::OnPauseScreenClosed);
}

// Asks by event type, target, listener and name. The handler is not compared, so a second handler
// of this class for the same type, target and name would not be connected.
template <typename T>
void AudioSystem::ConnectOnce(HalvernObject* target, const std::string& eventName,
                              void (AudioSystem::*handler)(const T*))
{
    if (!EventSystem::IsConnected<T>(target, this, eventName))
        EventSystem::Connect(target, this, eventName, handler);
}

void AudioSystem::Update(float)
{
    // Nothing to pump before Init or after Shutdown.
    if (studioSystem)
        CheckResult(studioSystem->update());
}

// A second call finds no Studio system and returns early. Otherwise the members are emptied first
// and the FMOD objects are then released from the local copies.
void AudioSystem::Shutdown()
{
    shutDown = true;
    if (!studioSystem)
        return;
    // Taken out first, so a failing release leaves no handle behind in the maps.
    auto oldSounds = std::move(sounds);
    auto oldDescriptions = std::move(eventDescriptions);
    auto oldBanks = std::move(banks);
    FMOD::Studio::System* studio = studioSystem;
    // A moved-from map is valid but its content is unspecified, so each is cleared explicitly.
    sounds.clear();
    eventDescriptions.clear();
    eventInstances.clear();
    banks.clear();
    buses.clear();
    savedBusVolumes.clear();
    studioSystem = nullptr;
    coreSystem = nullptr;
    masterGroup = soundGroup = streamGroup = nullptr;

    for (auto& [path, sound] : oldSounds)
        CheckResult(sound->release());
    // This frees the instances that eventInstances pointed to, which is why that map was simply
    // cleared. It comes before the banks are unloaded because the descriptions belong to them.
    for (auto& [path, description] : oldDescriptions)
        CheckResult(description->releaseAllInstances());
    for (auto& [file, bank] : oldBanks)
        CheckResult(bank->unload());
    // The Studio system owns the core system and releases it with its own.
    CheckResult(studio->release());
}

// For results that must not be ignored: the failure is logged and thrown. LoadGUIDLine handles a
// missing event or bus itself and does not pass it here.
void AudioSystem::CheckResult(FMOD_RESULT result)
{
    if (result == FMOD_OK)
        return;
    const char* text = FMOD_ErrorString(result);
    HV_LOG(Logger::ERROR, "FMOD ERROR: ", text);
    throw std::runtime_error(text);
}

// Keeps what follows the last slash, so "bank:/Music/Forest" becomes "Forest.bank" inside the bank
// folder. Without a slash, npos + 1 wraps to 0 and the whole name is kept.
std::string AudioSystem::BankFilePath(const std::string& bankPath)
{
    return kBankFolder + bankPath.substr(bankPath.find_last_of('/') + 1) + ".bank";
}

void AudioSystem::LoadGUIDs()
{
    // Binary mode leaves line ends untranslated, so a carriage return can reach LoadGUIDLine,
    // which strips it. If the file can't be opened, Init still goes on, with no events or buses
    // known.
    std::ifstream file(NativePath(kGuidsFile), std::ios::binary);
    if (!file)
    {
        HV_LOG(Logger::ERROR, "Invalid GUIDs file");
        return;
    }
    std::string line;
    while (std::getline(file, line))
        LoadGUIDLine(line);
}

void AudioSystem::LoadGUIDLine(std::string line)
{
    // A list saved with Windows line ends.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // The path starts two characters after the first '}' (after "} "); without one, after the first character.
    const std::size_t brace = line.find('}');
    // For "{ab} bus:/Music" the brace is at 3 and the path starts at 5. The line "{ab}" has length
    // 4, so its start of 5 is past the end and it is skipped with a warning; an empty line is
    // skipped silently.
    const std::size_t start = brace == std::string::npos ? 1 : brace + 2;
    if (start > line.size())
    {
        if (!line.empty())
            HV_LOG(Logger::WARNING, "Skipped the line \"", line, "\" of the GUIDs file: it holds no path.");
        return;
    }
    std::string path = line.substr(start);

    if (Contains(path, "bank:/"))
    {
        path = BankFilePath(path);
        FMOD::Studio::Bank* bank = nullptr;
        // A bank that fails to load throws and so ends Init, unlike an event or bus below. FMOD
        // finds events and buses in loaded banks, so the file has to list a bank before what it
        // contains.
        CheckResult(studioSystem->loadBankFile(path.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &bank));
        banks[path] = bank;
    }
    if (Contains(path, "event:/"))
    {
        FMOD::Studio::EventDescription* description = nullptr;
        // One instance is made per event and reused by each play, stop and parameter call for that
        // path.
        FMOD::Studio::EventInstance* instance = nullptr;
        FMOD_RESULT result = studioSystem->getEvent(path.c_str(), &description);
        if (result == FMOD_OK)
            result = description->createInstance(&instance);
        if (result == FMOD_OK)
        {
            eventDescriptions[path] = description;
            eventInstances[path] = instance;
        }
        else
        {
            // A null handle stored would only fail later, far from the cause.
            HV_LOG(Logger::WARNING, "The FMOD studio event \"", path,
                   "\" of the GUIDs file was not loaded: ", FMOD_ErrorString(result));
        }
    }
    if (Contains(path, "bus:/"))
    {
        FMOD::Studio::Bus* bus = nullptr;
        const FMOD_RESULT result = studioSystem->getBus(path.c_str(), &bus);
        if (result == FMOD_OK)
            buses[path] = bus;
        else
            HV_LOG(Logger::WARNING, "The FMOD studio bus \"", path,
                   "\" of the GUIDs file was not loaded: ", FMOD_ErrorString(result));
    }
}

// Logs the given warning and returns null for an unknown path. The caller decides what that means:
// playing, stopping and querying throw, while SetEventParameter carries on.
FMOD::Studio::EventInstance* AudioSystem::FindInstance(const std::string& path, const char* warning)
{
    auto found = eventInstances.find(path);
    if (found != eventInstances.end())
        return found->second;
    HV_LOG(Logger::WARNING, warning);
    return nullptr;
}

// Starts the single stored instance, so playing an event that already sounds restarts it instead
// of layering a second one.
void AudioSystem::PlayEvent(const std::string& path)
{
    if (shutDown)
        return;
    FMOD::Studio::EventInstance* instance = FindInstance(path, kUnknownPlay);
    if (!instance)
        throw std::runtime_error(kUnknownPlay);
    CheckResult(instance->start());
    HV_LOG(Logger::DEBUG, "Audio event started: ", path);
}

void AudioSystem::StopEvent(const std::string& path)
{
    if (shutDown)
        return;
    FMOD::Studio::EventInstance* instance = FindInstance(path, kUnknownStop);
    if (!instance)
        throw std::runtime_error(kUnknownStop);
    CheckResult(instance->stop(FMOD_STUDIO_STOP_IMMEDIATE));
}

// Needs no shutDown check, because Shutdown empties the map and the loop then does nothing. The
// immediate mode cuts the sound without a fade-out.
void AudioSystem::StopAllEvents()
{
    for (auto& [path, instance] : eventInstances)
        CheckResult(instance->stop(FMOD_STUDIO_STOP_IMMEDIATE));
}

void AudioSystem::SetEventParameter(const std::string& eventPath, const std::string& parameterName, float value)
{
    if (shutDown)
        return;
    FMOD::Studio::EventInstance* instance = FindInstance(eventPath, kUnknownPlay);
    // The false keeps the parameter's own seek speed in force, so the value may glide to its
    // target instead of jumping.
    if (instance)
        CheckResult(instance->setParameterByName(parameterName.c_str(), value, false));
}

bool AudioSystem::IsEventPlaying(const std::string& path)
{
    if (shutDown)
        return false;
    FMOD::Studio::EventInstance* instance = FindInstance(path, kUnknownData);
    if (!instance)
        throw std::runtime_error(kUnknownData);
    FMOD_STUDIO_PLAYBACK_STATE state = FMOD_STUDIO_PLAYBACK_STOPPED;
    CheckResult(instance->getPlaybackState(&state));
    // Anything but stopped counts as playing, including an event that is still starting or fading
    // out.
    return state != FMOD_STUDIO_PLAYBACK_STOPPED;
}

void AudioSystem::SetBusVolume(const ChangeVolumeEvent* event)
{
    if (shutDown)
        return;
    // The bus name must equal a path from the GUIDs file exactly. An unknown one throws out of the
    // event handler to whoever sent the event.
    auto found = buses.find(event->bus);
    if (found == buses.end())
    {
        HV_LOG(Logger::WARNING, kUnknownBus);
        throw std::runtime_error(kUnknownBus);
    }
    // A NaN would pass the clamp untouched.
    const float volume = std::isnan(event->volume) ? 0.0f : std::clamp(event->volume, 0.0f, 1.0f);
    // The value is within 0 to 1 here: 1.7 was cut to 1, -0.2 raised to 0, and NaN turned into
    // silence.
    found->second->setVolume(volume);
    float now = volume;
    found->second->getVolume(&now);
    HV_LOG(Logger::INFO, "The bus \"", event->bus, "\" plays at volume ", now);
}

bool AudioSystem::HasSound(const std::string& path) const
{
    return sounds.count(path) != 0;
}

void AudioSystem::UnloadSound(const std::string& path)
{
    if (shutDown)
        return;
    auto found = sounds.find(path);
    if (found == sounds.end())
    {
        HV_LOG(Logger::WARNING, "Tried to unload the sound '", path, "', but this sound had never been loaded.");
        return;
    }
    FMOD::Sound* sound = found->second;
    // The pointer was copied first because erase invalidates the iterator. Erasing before the
    // release means that a throwing release leaves no stale entry.
    sounds.erase(found);
    CheckResult(sound->release());
}

// Escape only raises the parameter. It returns to 0 when PauseScreenClosed arrives, not on a
// second press.
void AudioSystem::OnKeyTriggered(const KeyboardButtonEvent* event)
{
    if (event->key == kKeyEscape)
        SetPausing(1.0f);
}

void AudioSystem::OnPauseScreenClosed(const NamedEvent*)
{
    SetPausing(0.0f);
}

// Sets both pieces of music without asking which one plays. If one is missing from the loaded
// events, a warning is logged and the other is still set.
void AudioSystem::SetPausing(float value)
{
    SetEventParameter(kForestMusic, kPausing, value);
    SetEventParameter(kBossMusic, kPausing, value);
}

} // namespace Halvern
