#pragma once

#include "FmodStudio.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace Halvern::Testing
{

enum class Device
{
    Null, // OpenAL Soft's silent output: real sources
    None, // no device: the layer's own clock
};

inline const char* DeviceName(const testing::TestParamInfo<Device>& info)
{
    return info.param == Device::Null ? "NullDevice" : "NoDevice";
}

// A temporary folder of generated sounds and banks, and a Studio system over it.
class AudioFixture
{
public:
    std::string folder = MakeTempFolder();
    FMOD::Studio::System* studio = nullptr;
    FMOD::System* core = nullptr;

    ~AudioFixture()
    {
        if (studio)
            studio->release();
    }

    std::string Tone(const std::string& name, double hertz, double seconds, SoundFormat format = SoundFormat::Wav)
    {
        std::string path = folder + "/" + name;
        EXPECT_TRUE(WriteTone(path, hertz, seconds, 22050, format));
        return path;
    }

    // Writes <name>.bank holding {"<name>": <body>}.
    std::string Bank(const std::string& name, const std::string& body)
    {
        std::string path = folder + "/" + name + ".bank";
        std::ofstream(path) << "{\"" << name << "\": " << body << "}\n";
        return path;
    }

    // False, with nothing started, when the case has run alone elsewhere (see UseNullAudioDevice).
    [[nodiscard]] bool Start(Device device, int channels = 64)
    {
        if (!(device == Device::Null ? UseNullAudioDevice() : UseNoAudioDevice()))
            return false;
        Started(channels);
        return true;
    }

    void Started(int channels)
    {
        ASSERT_EQ(FMOD::Studio::System::create(&studio), FMOD_OK);
        ASSERT_EQ(studio->initialize(channels, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
        ASSERT_EQ(studio->getCoreSystem(&core), FMOD_OK);
    }

    FMOD::Studio::EventInstance* Instance(const char* path)
    {
        FMOD::Studio::EventDescription* description = nullptr;
        EXPECT_EQ(studio->getEvent(path, &description), FMOD_OK) << path;
        FMOD::Studio::EventInstance* instance = nullptr;
        if (description)
        {
            EXPECT_EQ(description->createInstance(&instance), FMOD_OK);
        }
        return instance;
    }

    FMOD_STUDIO_PLAYBACK_STATE State(FMOD::Studio::EventInstance* instance)
    {
        FMOD_STUDIO_PLAYBACK_STATE state = FMOD_STUDIO_PLAYBACK_PLAYING;
        EXPECT_EQ(instance->getPlaybackState(&state), FMOD_OK);
        return state;
    }

    // Updates every 10 ms until the condition holds; the seconds it took, or -1 after the limit.
    double UpdateUntil(const std::function<bool()>& condition, double limit = 3.0)
    {
        auto begin = std::chrono::steady_clock::now();
        for (;;)
        {
            studio->update();
            double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            if (condition())
                return elapsed;
            if (elapsed > limit)
                return -1.0;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    void UpdateFor(double seconds)
    {
        UpdateUntil([] { return false; }, seconds);
    }
};

} // namespace Halvern::Testing
