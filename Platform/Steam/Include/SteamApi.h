#pragma once

// A small local stand-in for the Steam client, in the shape of the Steamworks calls the engine uses.
// Achievements are kept in the user's data folder ($XDG_DATA_HOME/Quennary/achievements.json, else
// ~/.local/share/Quennary/achievements.json); each store writes a temporary file and renames it over the
// old one, so a crash never leaves a half-written file. Without a usable folder there is no user-stats
// interface and the game runs on without achievements.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum EResult
{
    k_EResultOK = 1,
    k_EResultFail = 2,
};

// Posted when the overlay opens or closes; its first byte is the new state.
struct GameOverlayActivated_t
{
    enum
    {
        k_iCallback = 331
    };
    std::uint8_t m_bActive;
    bool m_bUserInitiated;
    std::uint32_t m_nAppID;
};

// Posted after RequestCurrentStats.
struct UserStatsReceived_t
{
    enum
    {
        k_iCallback = 1101
    };
    std::uint64_t m_nGameID;
    EResult m_eResult;
};

// Posted after StoreStats.
struct UserStatsStored_t
{
    enum
    {
        k_iCallback = 1102
    };
    std::uint64_t m_nGameID;
    EResult m_eResult;
};

// Something that receives one kind of callback from SteamAPI_RunCallbacks.
class CCallbackBase
{
public:
    CCallbackBase() = default;
    CCallbackBase(const CCallbackBase&) = delete;
    CCallbackBase& operator=(const CCallbackBase&) = delete;
    virtual ~CCallbackBase() = default;
    virtual void Run(void* param) = 0;

    int GetICallback() const { return m_iCallback; }
    bool IsRegistered() const { return (m_nCallbackFlags & k_ECallbackFlagsRegistered) != 0; }

protected:
    enum
    {
        k_ECallbackFlagsRegistered = 0x01
    };
    std::uint8_t m_nCallbackFlags = 0;
    int m_iCallback = 0;

    friend void SteamAPI_RegisterCallback(CCallbackBase* callback, int iCallback);
    friend void SteamAPI_UnregisterCallback(CCallbackBase* callback);
};

// Registering a registered callback again only changes its id; unregistering twice is harmless.
void SteamAPI_RegisterCallback(CCallbackBase* callback, int iCallback);
void SteamAPI_UnregisterCallback(CCallbackBase* callback);
// Delivers the queued callbacks in order to every callback registered for their id at that moment.
void SteamAPI_RunCallbacks();

// A member function of an object as a callback: registered while the member lives.
template <class T, class P>
class CCallbackMember : public CCallbackBase
{
public:
    typedef void (T::*func_t)(P*);

    CCallbackMember(T* object, func_t func) : object(object), func(func)
    {
        SteamAPI_RegisterCallback(this, P::k_iCallback);
    }
    ~CCallbackMember() override
    {
        if (IsRegistered())
            SteamAPI_UnregisterCallback(this);
    }
    void Run(void* param) override { (object->*func)(static_cast<P*>(param)); }

private:
    T* object;
    func_t func;
};

// Declares the handler func(param*) and its callback member CCallbackInternal_<func> in a class.
#define STEAM_CALLBACK(thisclass, func, param)                                                                         \
    void func(param* pParam);                                                                                          \
    CCallbackMember<thisclass, param> CCallbackInternal_##func                                                         \
    {                                                                                                                  \
        this, &thisclass::func                                                                                         \
    }

// Achievements of the current user.
class ISteamUserStats
{
public:
    // Marks the stats as received (they were read at SteamAPI_Init) and posts UserStatsReceived_t; false,
    // with nothing received or posted, while requests are refused (SteamLocal_RefuseStatsRequests).
    virtual bool RequestCurrentStats() = 0;
    // False for a name that is not an achievement.
    virtual bool GetAchievement(const char* pchName, bool* pbAchieved) = 0;
    // Refused before RequestCurrentStats, for an empty name or one longer than 128 bytes, and, when the
    // achievements are defined (SteamLocal_DefineAchievements), for a name outside them. Kept in memory until
    // StoreStats.
    virtual bool SetAchievement(const char* pchName) = 0;
    virtual bool ClearAchievement(const char* pchName) = 0;
    // Writes the achievements file; false when it cannot. Posts UserStatsStored_t.
    virtual bool StoreStats() = 0;

protected:
    ~ISteamUserStats() = default;
};

#define STEAMUSERSTATS_INTERFACE_VERSION "STEAMUSERSTATS_INTERFACE_VERSION012"

// Finds the achievements folder and reads the file; true when the store can be used.
bool SteamAPI_Init();
// Forgets the stats and the queued callbacks; achievements not stored are lost, as with the client.
void SteamAPI_Shutdown();
// The user-stats interface; null before SteamAPI_Init, after SteamAPI_Shutdown and without a store.
ISteamUserStats* SteamUserStats();

// What the stand-in adds of its own:

// Where problems are told (severity 0 a note, 1 a warning). Null: warnings go to standard error.
typedef void (*SteamAPIWarningMessageHook_t)(int severity, const char* text);
void SteamLocal_SetWarningMessageHook(SteamAPIWarningMessageHook_t hook);
// Posts a callback for the next SteamAPI_RunCallbacks, as the client would.
void SteamLocal_QueueCallback(int iCallback, const void* data, std::size_t size);
// Posts GameOverlayActivated_t: the overlay opened (true) or closed (false).
void SteamLocal_QueueOverlayActivated(bool active);
// Makes RequestCurrentStats fail, as when the client cannot be reached (true), or work again (false).
void SteamLocal_RefuseStatsRequests(bool refuse);
// Limits SetAchievement to these names; an empty list accepts every name.
void SteamLocal_DefineAchievements(const std::vector<std::string>& names);
// The achievements file in use; empty without a store.
std::string SteamLocal_StorePath();
