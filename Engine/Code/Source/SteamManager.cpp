/*
 * Connects the engine to the Steam client through one shared instance. Init looks up the stats
 * interface, and until it has found one AwardAchievement does nothing. Update has to run
 * regularly, because Steam delivers its callbacks from there; a change of the overlay reaches
 * OnOverlayChanged that way and goes on to the SpaceManager as a named event.
 */
#include "SteamManager.h"

#include "Event.h"
#include "EventSystem.h"
#include "Logger.h"
#include "SpaceManager.h"

namespace Halvern
{

SteamManager* SteamManager::GetInstance()
{
    static SteamManager instance;
    return &instance;
}

// The overlay callback registers itself as the member is built.
SteamManager::SteamManager() : HalvernObject("SteamManager")
{
    SteamLocal_SetWarningMessageHook(OnSteamMessage);
}

SteamManager::~SteamManager()
{
    if (CCallbackInternal_OnOverlayChanged.IsRegistered())
        SteamAPI_UnregisterCallback(&CCallbackInternal_OnOverlayChanged);
}

void SteamManager::Init()
{
    ISteamUserStats* stats = SteamUserStats();
    statsAvailable = stats != nullptr;
    if (!stats)
        return;
    if (!stats->RequestCurrentStats())
        HV_LOG(Logger::ERROR, "Failed to recieve the player stats.");
    stats->SetAchievement("Winner");
}

void SteamManager::Update(float)
{
    SteamAPI_RunCallbacks();
}

void SteamManager::AwardAchievement(Achievement achievement)
{
    if (!statsAvailable)
        return;
    // Steam may have been shut down since Init.
    ISteamUserStats* stats = SteamUserStats();
    if (!stats)
        return;
    // A negative position marks a value outside the enum, which must not index the name table.
    const int position = EnumPosition(achievement);
    if (position < 0)
    {
        HV_LOG(Logger::ERROR, "Tried to award the achievement ", static_cast<int>(achievement),
               ", which does not exist.");
        return;
    }
    const char* apiName = achievementApiNames[position];
    const bool awarded = stats->SetAchievement(apiName);
    HV_LOG(Logger::INFO, "Attempting to award an achievement: ", apiName);
    if (awarded)
    {
        HV_LOG(Logger::INFO, "Succeeded in awarding the achievement.");
        // SetAchievement changes only the local state; StoreStats sends it to Steam's servers.
        stats->StoreStats();
    }
    else
        HV_LOG(Logger::WARNING, "Failed in awarding the achievement.");
}

void SteamManager::OnOverlayChanged(GameOverlayActivated_t* data)
{
    if (!data)
        return;
    const bool active = data->m_bActive != 0;
    HV_LOG(Logger::INFO, "Steam overlay now ", active ? "active" : "inactive", ".");
    EventSystem::Send(SpaceManager::GetInstance(), new NamedEvent(active ? "OverlayActivated" : "OverlayDeactivated"));
}

// Steam uses severity 0 for plain messages and 1 for warnings, so the plain ones are dropped.
void SteamManager::OnSteamMessage(int severity, const char* text)
{
    if (severity >= 1)
        HV_LOG(Logger::WARNING, "Steam: ", text ? text : "");
}

} // namespace Halvern
