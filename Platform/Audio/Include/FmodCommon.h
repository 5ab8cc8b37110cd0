#pragma once

// Our own audio layer in the shape of the FMOD Studio and core API: the types, constants and results the
// engine uses, under the names it uses. Sound files are decoded with libsndfile and played through OpenAL
// Soft; without an audio device everything runs silently with the same state and timing.

#include <cstdint>

// The header version the Studio system is created with.
constexpr unsigned int FMOD_VERSION = 0x00020010;

enum FMOD_RESULT
{
    FMOD_OK,
    FMOD_ERR_INVALID_HANDLE,
    FMOD_ERR_INVALID_PARAM,
    FMOD_ERR_FILE_NOTFOUND,
    FMOD_ERR_FILE_BAD,
    FMOD_ERR_FORMAT,
    FMOD_ERR_HEADER_MISMATCH,
    FMOD_ERR_INITIALIZED,
    FMOD_ERR_UNINITIALIZED,
    FMOD_ERR_STUDIO_UNINITIALIZED,
    FMOD_ERR_UNSUPPORTED,
    FMOD_ERR_EVENT_NOTFOUND,
    FMOD_ERR_EVENT_ALREADY_LOADED,
    FMOD_ERR_CHANNEL_ALLOC,
    FMOD_ERR_INTERNAL,
};

// Our own text for a result; never null.
const char* FMOD_ErrorString(FMOD_RESULT result);

// How a sound is created and played.
typedef unsigned int FMOD_MODE;
constexpr FMOD_MODE FMOD_DEFAULT = 0x0000;
constexpr FMOD_MODE FMOD_LOOP_OFF = 0x0001;
constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x0002;
constexpr FMOD_MODE FMOD_2D = 0x0008;
constexpr FMOD_MODE FMOD_CREATESTREAM = 0x0080;           // decoded from the file while it plays
constexpr FMOD_MODE FMOD_CREATESAMPLE = 0x0100;           // decoded into memory at creation
constexpr FMOD_MODE FMOD_CREATECOMPRESSEDSAMPLE = 0x0200; // held in memory; decoded at creation here too

typedef unsigned int FMOD_TIMEUNIT;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_MS = 0x0001;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCM = 0x0002;

typedef unsigned int FMOD_INITFLAGS;
constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0x0000;

// Extra information for creating a sound; the layer reads nothing from it.
struct FMOD_CREATESOUNDEXINFO
{
    int cbsize;
};

// Where the layer reports bad data and device trouble (the result codes carry no detail).
typedef unsigned int FMOD_DEBUG_FLAGS;
constexpr FMOD_DEBUG_FLAGS FMOD_DEBUG_LEVEL_NONE = 0x0000;
constexpr FMOD_DEBUG_FLAGS FMOD_DEBUG_LEVEL_ERROR = 0x0001;
constexpr FMOD_DEBUG_FLAGS FMOD_DEBUG_LEVEL_WARNING = 0x0002;
constexpr FMOD_DEBUG_FLAGS FMOD_DEBUG_LEVEL_LOG = 0x0004;

enum FMOD_DEBUG_MODE
{
    FMOD_DEBUG_MODE_TTY,      // standard error
    FMOD_DEBUG_MODE_CALLBACK, // the given callback
};

typedef FMOD_RESULT (*FMOD_DEBUG_CALLBACK)(FMOD_DEBUG_FLAGS flags, const char* file, int line, const char* func,
                                           const char* message);

namespace FMOD
{
// Chooses which messages are reported and where; by default errors and warnings go to standard error.
FMOD_RESULT Debug_Initialize(FMOD_DEBUG_FLAGS flags, FMOD_DEBUG_MODE mode = FMOD_DEBUG_MODE_TTY,
                             FMOD_DEBUG_CALLBACK callback = nullptr, const char* filename = nullptr);
} // namespace FMOD
