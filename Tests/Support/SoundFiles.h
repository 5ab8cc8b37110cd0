#pragma once

#include <string>
#include <vector>

namespace Halvern::Testing
{

enum class SoundFormat
{
    Wav,
    Ogg,
    Flac,
};

// Writes a mono sine tone; false when the file cannot be written.
bool WriteTone(const std::string& path, double hertz, double seconds, int rate = 22050,
               SoundFormat format = SoundFormat::Wav, double amplitude = 0.5);

// A decoded sound file, mixed down to mono.
struct Samples
{
    int rate = 0;
    std::vector<float> mono;
};

// Empty when the file cannot be read.
Samples ReadSamples(const std::string& path);

// The index of the first sample above the threshold; the size when there is none.
std::size_t FirstAbove(const Samples& samples, float threshold);

// Frequency from zero crossings over [from, from + count) samples.
double ToneFrequency(const Samples& samples, std::size_t from, std::size_t count);

// Root mean square over [from, from + count) samples.
double Rms(const Samples& samples, std::size_t from, std::size_t count);

// Where the next tone begins: the first sample above the threshold once the sound playing at `from` has gone
// quiet (10 ms windows below an RMS of 0.05); the size when there is none.
std::size_t NextToneStart(const Samples& samples, std::size_t from, float threshold = 0.1f);

// A fresh empty folder under the system's temporary folder.
std::string MakeTempFolder();

// OpenAL Soft picks its output once per process, at the first device opened. Each of these asks for
// one; when this process has already picked another (a binary run whole), the current case runs again
// alone in a fresh process, its verdict becomes this one's (skipped when it passed there) and the call
// returns false: the caller returns at once.

// The next audio device renders into a wave file through OpenAL Soft's file output (mono 16-bit at the
// given rate) instead of a sound card.
[[nodiscard]] bool RenderAudioTo(const std::string& wavePath, int rate = 44100);

// OpenAL Soft's silent null output, or no device at all.
[[nodiscard]] bool UseNullAudioDevice();
[[nodiscard]] bool UseNoAudioDevice();

} // namespace Halvern::Testing
