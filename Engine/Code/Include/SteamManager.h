#pragma once

#include "EnumNames.h"
#include "HalvernObject.h"
#include "SteamApi.h"

#include <iterator>

namespace Halvern
{

// Reaches Steam's user stats and achievements, pumps Steam's callbacks and turns the overlay's opening
// and closing into "OverlayActivated" and "OverlayDeactivated" at the SpaceManager.
class SteamManager : public HalvernObject
{
public:
    enum Achievement : int
    {
        AWARD_PUPPY,
        AWARD_DOWN_GOES_THE_QUEEN,
        AWARD_UNTOUCHABLE,
        AWARD_PROLOGUE,
        AWARD_NUCLEAR_REACTION,
        AWARD_NO_TIME_TO_EXPLAIN,
        AWARD_LIGHTSPEED,
        AWARD_STRATEGY_SHMATEGY,
        AWARD_USUPERVISED,
    };

    // The achievements' names as Steam defines them for the game, by value.
    static constexpr const char* achievementApiNames[] = {
        "Puppy!",     "Down_goes_the_Queen", "Untouchable",  "Prologue", "Nuclear_Reaction", "No_Time_to_Explain",
        "Lightspeed", "Strategy,_shmategy",  "Unsupervised",
    };

    static SteamManager* GetInstance();

    ~SteamManager() override;
    void Init() override;
    void Update(float dt) override;

    // Skipped while no user-stats interface is available.
    void AwardAchievement(Achievement achievement);

    bool statsAvailable = false;

    STEAM_CALLBACK(SteamManager, OnOverlayChanged, GameOverlayActivated_t);

private:
    SteamManager();

    // Steam's warnings go to the log; its notes (such as "no store") do not.
    static void OnSteamMessage(int severity, const char* text);
};

template <>
struct EnumNames<SteamManager::Achievement>
{
    static constexpr const char* typeName = "enum Halvern::SteamManager::Achievement";
    static constexpr EnumName<SteamManager::Achievement> names[] = {
        HV_ENUM_NAME(SteamManager, AWARD_PUPPY),
        HV_ENUM_NAME(SteamManager, AWARD_DOWN_GOES_THE_QUEEN),
        HV_ENUM_NAME(SteamManager, AWARD_UNTOUCHABLE),
        HV_ENUM_NAME(SteamManager, AWARD_PROLOGUE),
        HV_ENUM_NAME(SteamManager, AWARD_NUCLEAR_REACTION),
        HV_ENUM_NAME(SteamManager, AWARD_NO_TIME_TO_EXPLAIN),
        HV_ENUM_NAME(SteamManager, AWARD_LIGHTSPEED),
        HV_ENUM_NAME(SteamManager, AWARD_STRATEGY_SHMATEGY),
        HV_ENUM_NAME(SteamManager, AWARD_USUPERVISED),
    };
};

static_assert(EnumTableValid<SteamManager::Achievement>());
static_assert(std::size(SteamManager::achievementApiNames) == EnumCount<SteamManager::Achievement>(),
              "one API name per achievement");

} // namespace Halvern
