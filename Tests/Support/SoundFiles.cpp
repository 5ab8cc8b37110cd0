/*
 * Makes and measures sound files for tests, and selects the output OpenAL Soft will use. Tones are
 * written and read through libsndfile, and the measuring functions work on the mono samples that
 * ReadSamples returns. The output functions act through environment variables, so they must run
 * before the first audio device is opened, and they share one choice per process.
 */
#include "SoundFiles.h"

#include "FreshProcess.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

namespace Halvern::Testing
{

bool WriteTone(const std::string& path, double hertz, double seconds, int rate, SoundFormat format, double amplitude)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format == SoundFormat::Wav   ? SF_FORMAT_WAV | SF_FORMAT_PCM_16
                  : format == SoundFormat::Ogg ? SF_FORMAT_OGG | SF_FORMAT_VORBIS
                                               : SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // The length is truncated to whole samples: 0.5 seconds at 22050 gives 11025.
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hertz * i / rate));
    // With one channel a frame is one sample, so the frame count can be compared with the vector's
    // size.
    bool written = sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size())) ==
                   static_cast<sf_count_t>(samples.size());
    sf_close(file);
    return written;
}

Samples ReadSamples(const std::string& path)
{
    Samples result;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return result;
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames * info.channels));
    sf_count_t frames = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    result.rate = info.samplerate;
    // Goes by the frames really read, which may be fewer than the header promised.
    for (sf_count_t i = 0; i < frames; ++i)
    {
        float sum = 0.0f;
        for (int c = 0; c < info.channels; ++c)
            sum += interleaved[static_cast<std::size_t>(i * info.channels + c)];
        // Averages the channels, so 0.4 and 0.2 become 0.3 and the mix cannot exceed the loudest
        // channel.
        result.mono.push_back(sum / static_cast<float>(info.channels));
    }
    return result;
}

std::size_t FirstAbove(const Samples& samples, float threshold)
{
    for (std::size_t i = 0; i < samples.mono.size(); ++i)
        if (std::fabs(samples.mono[i]) > threshold)
            return i;
    return samples.mono.size();
}

double ToneFrequency(const Samples& samples, std::size_t from, std::size_t count)
{
    std::size_t end = std::min(samples.mono.size(), from + count);
    int crossings = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    // Only rising crossings count, one for each period of a sine.
    for (std::size_t i = from + 1; i < end; ++i)
        if (samples.mono[i - 1] < 0.0f && samples.mono[i] >= 0.0f)
        {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    if (crossings < 2)
        return 0.0;
    // Eleven crossings enclose ten periods: if they span 500 samples at a rate of 22050, the
    // result is 10 * 22050 / 500 = 441 Hz.
    return (crossings - 1) * static_cast<double>(samples.rate) / static_cast<double>(last - first);
}

double Rms(const Samples& samples, std::size_t from, std::size_t count)
{
    std::size_t end = std::min(samples.mono.size(), from + count);
    // An empty range counts as silence, which also avoids dividing by zero.
    if (end <= from)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < end; ++i)
        sum += samples.mono[i] * samples.mono[i];
    return std::sqrt(sum / static_cast<double>(end - from));
}

std::size_t NextToneStart(const Samples& samples, std::size_t from, float threshold)
{
    // A hundredth of a second, or 441 samples at a rate of 44100.
    const std::size_t window = static_cast<std::size_t>(samples.rate / 100);
    std::size_t gap = from;
    // Uses the RMS of a window because single samples of a sounding tone also pass through zero.
    // The window moves on by one sample at a time.
    while (gap < samples.mono.size() && Rms(samples, gap, window) > 0.05)
        ++gap;
    for (std::size_t i = gap; i < samples.mono.size(); ++i)
        if (std::fabs(samples.mono[i]) > threshold)
            return i;
    return samples.mono.size();
}

std::string MakeTempFolder()
{
    std::string pattern = "/tmp/halvern-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer.
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

namespace
{
// Whether this process may use the output: the first one asked for is the one it keeps.
bool Choose(const std::string& output)
{
    // Lives as long as the process. For wave output the text includes path and rate, so the same
    // file at another rate is a different choice.
    static std::string chosen;
    if (chosen.empty())
        chosen = output;
    if (chosen == output)
        return true;
    RunCaseAlone();
    return false;
}
} // namespace

bool RenderAudioTo(const std::string& wavePath, int rate)
{
    if (!Choose("wave " + wavePath + " " + std::to_string(rate)))
        return false;
    std::string config = wavePath + ".alsoft.conf";
    std::ofstream out(config);
    out << "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\nfrequency=" << rate
        << "\n[wave]\nfile=" << wavePath << "\n";
    // Closed here so that the whole configuration is on disk before OpenAL Soft reads it.
    out.close();
    setenv("ALSOFT_CONF", config.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    return true;
}

bool UseNullAudioDevice()
{
    if (!Choose("null"))
        return false;
    // A child started by RunCaseAlone inherits the environment, where an earlier RenderAudioTo may
    // have set this.
    unsetenv("ALSOFT_CONF");
    setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}

bool UseNoAudioDevice()
{
    if (!Choose("none"))
        return false;
    // Clears an inherited configuration, as for the null device.
    unsetenv("ALSOFT_CONF");
    // No backend of that name: the device cannot open.
    setenv("ALSOFT_DRIVERS", "none-here", 1);
    return true;
}

} // namespace Halvern::Testing
