#pragma once

#include "FmodStudio.h"
#include "HalvernObject.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

namespace Halvern
{

class ChangeVolumeEvent;
class KeyboardButtonEvent;
class NamedEvent;

// Plays the audio project's events and controls its buses. Every bank, event and bus named by the
// project's identifier list is loaded at Init, with exactly one instance per event.
class AudioSystem : public HalvernObject
{
public:
    static constexpr const char* kGuidsFile = "Assets/Audio/Project/Build/GUIDs.txt";
    static constexpr const char* kBankFolder = "Assets/Audio/Project/Build/Desktop/";

    static AudioSystem* GetInstance();

    void Init() override;
    void Update(float dt) override;
    void Shutdown() override;

    // Nothing for FMOD_OK; otherwise logs "FMOD ERROR: <text>" and throws the text.
    static void CheckResult(FMOD_RESULT result);
    // The file of a bank path: the text after its last '/' + ".bank" in the bank folder.
    static std::string BankFilePath(const std::string& bankPath);
    void LoadGUIDs();

    // Starts the event's instance; a playing instance restarts.
    void PlayEvent(const std::string& path);
    void StopEvent(const std::string& path);
    // Stops every event instance at once (a game-state switch of the main space).
    void StopAllEvents();
    // An unknown event only warns.
    void SetEventParameter(const std::string& eventPath, const std::string& parameterName, float value);
    bool IsEventPlaying(const std::string& path);
    // "ChangeVolumeEvent" on the audio system: the bus's volume, clamped into [0, 1].
    void SetBusVolume(const ChangeVolumeEvent* event);
    bool HasSound(const std::string& path) const;
    void UnloadSound(const std::string& path);
    // Escape raises "parameter:/Pausing" on both music events; closing the pause screen lowers it.
    void OnKeyTriggered(const KeyboardButtonEvent* event);
    void OnPauseScreenClosed(const NamedEvent* event);

    std::unordered_map<std::string, FMOD::Sound*> sounds;
    std::unordered_map<std::string, FMOD::Studio::Bank*> banks;
    std::unordered_map<std::string, FMOD::Studio::EventDescription*> eventDescriptions;
    std::unordered_map<std::string, FMOD::Studio::EventInstance*> eventInstances;
    std::unordered_map<std::string, FMOD::Studio::Bus*> buses;
    // Bus volumes saved while the window is in the background; last saved, first restored.
    std::deque<std::pair<std::string, float>> savedBusVolumes;
    FMOD::Studio::System* studioSystem = nullptr;
    FMOD::System* coreSystem = nullptr;
    FMOD::ChannelGroup* masterGroup = nullptr;
    FMOD::ChannelGroup* soundGroup = nullptr;
    FMOD::ChannelGroup* streamGroup = nullptr;

private:
    AudioSystem();

    void LoadGUIDLine(std::string line);
    void SetPausing(float value);
    FMOD::Studio::EventInstance* FindInstance(const std::string& path, const char* warning);
    // Connects the handler unless it is connected already.
    template <typename T>
    void ConnectOnce(HalvernObject* target, const std::string& eventName, void (AudioSystem::*handler)(const T*));

    // Set by Shutdown: the handles are gone, and components shut down after it (sound players of
    // spaces torn down later) find every operation quiet.
    bool shutDown = false;
};

} // namespace Halvern
