#pragma once

#include "AudioSystem.h"
#include "Capture.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace Halvern::Testing
{

// Updates the audio system every 5 ms until the condition holds; the seconds it took, or -1 after the limit.
inline double UpdateUntil(const std::function<bool()>& condition, double limit = 5.0)
{
    const auto begin = std::chrono::steady_clock::now();
    for (;;)
    {
        AudioSystem::GetInstance()->Update(0.005f);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (condition())
            return elapsed;
        if (elapsed > limit)
            return -1.0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The audio system over the game's own audio project, silent.
class GameAudio : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!UseNullAudioDevice())
            return;
        audio->Init();
    }
    void TearDown() override { audio->Shutdown(); }

    float BusVolume(const std::string& path)
    {
        float volume = -1.0f;
        EXPECT_EQ(audio->buses.at(path)->getVolume(&volume), FMOD_OK) << path;
        return volume;
    }

    float Parameter(const std::string& event, const char* name)
    {
        float value = -1.0f;
        EXPECT_EQ(audio->eventInstances.at(event)->getParameterByName(name, &value), FMOD_OK) << event;
        return value;
    }

    int ChannelsPlaying()
    {
        int channels = -1;
        EXPECT_EQ(audio->coreSystem->getChannelsPlaying(&channels), FMOD_OK);
        return channels;
    }

    AudioSystem* audio = AudioSystem::GetInstance();
};

// An audio project of the test's own: the test process works in a fresh folder holding
// Assets/Audio/Project/Build/GUIDs.txt, its banks and their sounds.
class AudioProject : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!UseNoAudioDevice())
            return;
        ASSERT_EQ(chdir(root.c_str()), 0);
        std::filesystem::create_directories(AudioSystem::kBankFolder);
        std::filesystem::create_directories("Sounds");
    }
    void TearDown() override
    {
        audio->Shutdown();
        EXPECT_EQ(chdir(previous.c_str()), 0);
        std::filesystem::remove_all(root);
    }

    // Written byte for byte, line ends included.
    void Guids(const std::string& text) { std::ofstream(AudioSystem::kGuidsFile, std::ios::binary) << text; }

    // A bank of one-shot events, each a short tone, on the given buses.
    void Bank(const std::string& name, const std::vector<std::string>& events,
              const std::vector<std::string>& busPaths = {})
    {
        std::string body = "{\"" + name + "\": {\"buses\": [";
        for (std::size_t i = 0; i < busPaths.size(); ++i)
            body += (i ? ", \"" : "\"") + busPaths[i] + "\"";
        body += "], \"events\": [";
        for (std::size_t i = 0; i < events.size(); ++i)
        {
            const std::string sound = "Sounds/" + name + std::to_string(i) + ".wav";
            EXPECT_TRUE(WriteTone(sound, 440.0, seconds));
            body += std::string(i ? ", " : "") + "{\"path\": \"" + events[i] + "\", \"sound\": \"" + sound + "\"}";
        }
        body += "]}}\n";
        std::ofstream(AudioSystem::kBankFolder + name + ".bank") << body;
    }

    std::vector<std::string> Keys(const auto& map)
    {
        std::vector<std::string> keys;
        for (const auto& [key, value] : map)
            keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    double seconds = 0.25;
    AudioSystem* audio = AudioSystem::GetInstance();
    std::string root = MakeTempFolder();
    std::string previous = std::filesystem::current_path();
};

} // namespace Halvern::Testing
