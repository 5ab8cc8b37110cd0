#pragma once

#include "Component.h"
#include "FmodCore.h"

#include <string>

namespace Halvern
{

class NamedEvent;

// Plays one sound for its object: a Studio event when the source names one ("event:/..."), otherwise a sound
// file on a core channel of its own. It plays when its object starts, or, asleep, when loading has finished,
// and stops when its object shuts down.
class SoundPlayer : public Component
{
public:
    SoundPlayer();
    // Copies the source, the settings and the flags; the copy has no channel and loads nothing, as the
    // audio system already holds the sound.
    SoundPlayer(const SoundPlayer& other);
    ~SoundPlayer() override;

    // Connects "FinishedLoading" on the SpaceManager, then plays unless asleep.
    void Init() override;
    // Stops the event, or pauses the channel of the file.
    void Shutdown() override;
    // Reads the fields, then loads the sound file.
    void Deserialize(const JsonValue& value) override;
    Component* Clone() const override;

    // Releases the shared sound of the source, if loaded, and creates it anew with this player's settings.
    void LoadSound();
    // Starts the event, resumes the file's channel while it still plays, or plays the file on a new channel.
    void Play();
    // A sleeping player plays on every "FinishedLoading".
    void OnFinishedLoading(const NamedEvent* event);

    // A sound file path, or a Studio event path.
    std::string source;
    // Of the channel; not clamped.
    float volume = 1.0f;
    // Semitone steps of 1.0595 on the channel's frequency.
    float pitch = 0.0f;
    bool isStudioEvent = false;
    bool loop = false;
    // Decoded while it plays instead of at load.
    bool stream = false;
    bool sleep = false;
    // Of the last play of a sound file.
    FMOD::Channel* channel = nullptr;

private:
    void RegisterFields();
};

} // namespace Halvern
