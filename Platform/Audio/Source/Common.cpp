/*
 * Holds the helpers the audio layer shares: message reporting, handle numbers, the single Tables
 * instance, path clean-up, sound file decoding and the result texts. Debug_Initialize sets three
 * file-local values that Report reads on each call, so a change applies from the next message on.
 * A Decoder is used in order: Open must succeed before Read or Rewind, and the destructor closes
 * the file.
 */
#include "Internal.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace FmodLocal
{

namespace
{
FMOD_DEBUG_FLAGS debugLevel = FMOD_DEBUG_LEVEL_ERROR | FMOD_DEBUG_LEVEL_WARNING;
FMOD_DEBUG_MODE debugMode = FMOD_DEBUG_MODE_TTY;
FMOD_DEBUG_CALLBACK debugCallback = nullptr;
} // namespace

Handle NextHandle()
{
    // Never 0 and never reused, so a stale handle cannot reach a newer object.
    static Handle next = 0x10000;
    // Added before returning, so the first handle is 0x10010 and the next 0x10020.
    next += 0x10;
    return next;
}

Tables& tables()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static Tables instance;
    return instance;
}

// Expects a single level flag: the filter tests bits, but the printed kind is chosen by equality,
// so a combination would print as "log".
void Report(FMOD_DEBUG_FLAGS level, const char* func, const std::string& message)
{
    if (!(debugLevel & level))
        return;
    if (debugMode == FMOD_DEBUG_MODE_CALLBACK)
    {
        // The file and line are those of this call, so func is what tells the callback where a
        // message comes from.
        if (debugCallback)
            debugCallback(level, __FILE__, __LINE__, func, message.c_str());
        return;
    }
    const char* kind = level == FMOD_DEBUG_LEVEL_ERROR     ? "error"
                       : level == FMOD_DEBUG_LEVEL_WARNING ? "warning"
                                                           : "log";
    std::fprintf(stderr, "audio %s: %s\n", kind, message.c_str());
}

// Lets paths written with backslashes work here: "Audio\Hit.wav" becomes "Audio/Hit.wav". The name
// must not be null.
std::string FilePath(const char* name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

Decoder::~Decoder()
{
    if (file)
        sf_close(file);
}

FMOD_RESULT Decoder::Open(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        Report(FMOD_DEBUG_LEVEL_ERROR, "Decoder::Open", "cannot find the sound file '" + path + "'");
        return FMOD_ERR_FILE_NOTFOUND;
    }
    // Zeroed because libsndfile requires the format field to be 0 when a file is opened for
    // reading.
    SF_INFO format{};
    file = sf_open(path.c_str(), SFM_READ, &format);
    if (!file)
    {
        // With no handle to ask, a null argument makes libsndfile describe the failed open.
        Report(FMOD_DEBUG_LEVEL_ERROR, "Decoder::Open",
               "cannot decode the sound file '" + path + "': " + sf_strerror(nullptr));
        return FMOD_ERR_FORMAT;
    }
    if (format.channels < 1 || format.channels > 2 || format.samplerate <= 0 || format.frames <= 0)
    {
        Report(FMOD_DEBUG_LEVEL_ERROR, "Decoder::Open",
               "the sound file '" + path + "' must hold one or two channels of samples, it has " +
                   std::to_string(format.channels) + " channels and " + std::to_string(format.frames) + " frames");
        sf_close(file);
        // Cleared so that the destructor does not close it a second time.
        file = nullptr;
        return FMOD_ERR_FORMAT;
    }
    channels = format.channels;
    rate = format.samplerate;
    frames = format.frames;
    return FMOD_OK;
}

// Counts in frames, not samples: 1024 stereo frames need room for 2048 values in out. Returns the
// frames read, fewer than asked near the end of the file and 0 at the end.
sf_count_t Decoder::Read(std::int16_t* out, sf_count_t count)
{
    // Read as normalised floats: libsndfile scales every format the same way then.
    scratch.resize(static_cast<std::size_t>(count * channels));
    sf_count_t got = sf_readf_float(file, scratch.data(), count);
    for (sf_count_t i = 0; i < got * channels; ++i)
    {
        // Decoded floats can go beyond 1, and the cast to 16 bits would overflow without the
        // clamp. 1.0 becomes 32767, -1.0 becomes -32767 and 0.5 becomes 16383.
        float sample = std::clamp(scratch[static_cast<std::size_t>(i)], -1.0f, 1.0f);
        out[i] = static_cast<std::int16_t>(sample * 32767.0f);
    }
    return std::max<sf_count_t>(got, 0);
}

bool Decoder::Rewind()
{
    // sf_seek returns the new position or -1, so 0 means success.
    return sf_seek(file, 0, SEEK_SET) == 0;
}

} // namespace FmodLocal

const char* FMOD_ErrorString(FMOD_RESULT result)
{
    switch (result)
    {
    case FMOD_OK: return "No error.";
    case FMOD_ERR_INVALID_HANDLE: return "The handle is null, released or no longer playing.";
    case FMOD_ERR_INVALID_PARAM: return "A parameter of the call is out of range or missing.";
    case FMOD_ERR_FILE_NOTFOUND: return "The file could not be found.";
    case FMOD_ERR_FILE_BAD: return "The file could not be read.";
    case FMOD_ERR_FORMAT: return "The file's contents are not in a format that can be used.";
    case FMOD_ERR_HEADER_MISMATCH: return "The program was built against another version of the audio layer.";
    case FMOD_ERR_INITIALIZED: return "The system is already initialised.";
    case FMOD_ERR_UNINITIALIZED: return "The system has not been initialised yet.";
    case FMOD_ERR_STUDIO_UNINITIALIZED: return "The Studio system has not been initialised yet.";
    case FMOD_ERR_UNSUPPORTED: return "The call is not supported by the audio layer.";
    case FMOD_ERR_EVENT_NOTFOUND: return "No loaded bank holds the requested event, bus or parameter.";
    case FMOD_ERR_EVENT_ALREADY_LOADED: return "The bank is already loaded.";
    case FMOD_ERR_CHANNEL_ALLOC: return "Every voice is busy and none of them may be taken.";
    case FMOD_ERR_INTERNAL: return "The audio layer failed inside.";
    }
    // Reached by values outside the enum, which keeps the result from ever being null.
    return "Unknown audio result.";
}

FMOD_RESULT FMOD::Debug_Initialize(FMOD_DEBUG_FLAGS flags, FMOD_DEBUG_MODE mode, FMOD_DEBUG_CALLBACK callback,
                                   const char* /*filename*/)
{
    // Both checks come before the assignments, so a refused call leaves the earlier settings in
    // force.
    if (mode != FMOD_DEBUG_MODE_TTY && mode != FMOD_DEBUG_MODE_CALLBACK)
        return FMOD_ERR_INVALID_PARAM;
    if (mode == FMOD_DEBUG_MODE_CALLBACK && !callback)
        return FMOD_ERR_INVALID_PARAM;
    FmodLocal::debugLevel = flags;
    FmodLocal::debugMode = mode;
    FmodLocal::debugCallback = callback;
    return FMOD_OK;
}
