// The balance runner: plays every level many times, from many seeds, headless, with
// two players, and prints for each level the win rates of both and the greedy
// player's turns per battle beside the goals:
//
//   greedy  tries every card play it can make (each in a copy of the running battle,
//           a forked process), reads the combat preview after it and plays the best;
//           it ends the turn when no play improves on what the preview shows already;
//   random  plays a legal play drawn at random until none is left.
//
// Goals: a battle is won by the greedy player at least 70 % of the time and by the
// random one at most 40 %; the tutorial by both; the greedy player needs 6 to 15 turns.
// Run from the repository root:
//
//   build/bin/BenchBalance [--seeds N] [--jobs J] [--verbose] [level ...]
//
// without levels it plays the way through the game, the tutorial first. Not a test:
// it prints figures and always ends with status 0. BALANCE_TRACE=1 in the environment
// prints the greedy player's boards and plays (best with --jobs 1).

#include "BattleDriver.h"
#include "BattleSession.h"

#include "AcidDebuff.h"
#include "AudioSystem.h"
#include "Battlefield.h"
#include "EncounterEnemySpawner.h"
#include "GameObject.h"
#include "GrowthBuff.h"
#include "Logger.h"
#include "PlayerHand.h"
#include "Space.h"
#include "StarlightBuff.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{

const std::vector<std::string> kWayThrough = {"Tutorial", "Battle", "Battle2", "Battle3"};

constexpr int kMaxTurns = 40;

template <typename T>
T* Find(Space* space, const char* name)
{
    GameObject* object = space->FindObject(name);
    return object ? object->GetComponent<T>() : nullptr;
}

template <typename T>
int Stacks(const UnitBehavior* unit)
{
    const T* effect = unit->GetOwner()->GetComponent<T>();
    return effect ? effect->stacks : 0;
}

// What the board is worth to the player once the coming combat is fought, as the
// preview predicts it: the ship's and the boss's health, every unit's predicted health
// and attack (own ones for, enemy ones against), kills, the nodes own deaths desolate,
// the stacks that will act at upkeep and, a little, the cards in hand.
double Worth(Space* space)
{
    auto* field = Find<Battlefield>(space, "Battlefield");
    if (field == nullptr)
        return 0.0;
    field->RunSimulation();
    double worth = 0.0;
    if (const UnitBehavior* ship = field->PlayerShipUnit())
        worth += 2.0 * (ship->currentHealth + field->playerShipPredicted);
    if (const UnitBehavior* boss = field->EnemyBossUnit())
        worth -= 3.0 * std::max(0, boss->currentHealth + field->enemyBossPredicted);
    if (const auto* spawner = Find<EncounterEnemySpawner>(space, "Battlefield"))
        worth += 12.0 * spawner->enemiesKilled;
    for (int r = 0; r < field->rows; ++r)
        for (int c = 0; c < field->columns; ++c)
            for (const bool player : {true, false})
            {
                const UnitBehavior* unit = Battlefield::UnitOnNode(field->GetNodeObject(r, c, player));
                if (unit == nullptr || unit->GetOwner() == nullptr || unit->GetOwner()->GetName() == "EnemyBoss")
                    continue;
                const auto& table = player ? field->playerPredicted : field->enemyPredicted;
                const int health =
                    unit->currentHealth + table[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                const int attack = unit->attack + unit->tempKeywords.tempAttack;
                const int growth = Stacks<GrowthBuff>(unit);
                const int starlight = Stacks<StarlightBuff>(unit);
                const int acid = Stacks<AcidDebuff>(unit);
                if (player)
                {
                    if (health > 0)
                        worth += health + unit->shield + 2.0 * attack + 1.5 * growth + starlight - 1.5 * acid;
                    else if (!unit->keywords.conservation)
                        worth -= 8.0; // its node is desolated: one place fewer for the battle's rest
                }
                else if (health <= 0)
                    worth += 12.0;
                else
                    worth -= health + unit->shield + 2.0 * attack + 1.5 * growth + starlight - 1.5 * acid;
            }
    if (const auto* hand = Find<PlayerHand>(space, "PlayerHand"); hand && hand->handObject)
        worth += 0.5 * static_cast<double>(hand->handObject->GetChildren().size());
    return worth;
}

// The worth after a play (none: the worth now), measured in a copy of this process;
// -inf when the play fails.
double WorthAfter(BattleDriver& driver, const CardPlay& play)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1e18;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        double worth = -1e18;
        if (play.card == nullptr)
            worth = Worth(driver.session.space);
        else if (driver.Play(play))
        {
            driver.session.Step(4);
            worth = Worth(driver.session.space);
        }
        [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &worth, sizeof worth);
        _exit(0);
    }
    close(pipeEnds[1]);
    double worth = -1e18;
    if (child > 0 && read(pipeEnds[0], &worth, sizeof worth) != sizeof worth)
        worth = -1e18;
    close(pipeEnds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return worth;
}

// The board in words, a row a line: the player's nodes back to front, then the enemy's.
void PrintBoard(Space* space)
{
    auto* field = Find<Battlefield>(space, "Battlefield");
    if (field == nullptr)
        return;
    for (int r = 0; r < field->rows; ++r)
    {
        std::string line = "   ";
        for (const bool player : {true, false})
            for (int i = 0; i < field->columns; ++i)
            {
                const int c = player ? field->columns - 1 - i : i;
                GameObject* node = field->GetNodeObject(r, c, player);
                const UnitBehavior* unit = Battlefield::UnitOnNode(node);
                char cell[64];
                if (unit && unit->GetOwner())
                    std::snprintf(cell, sizeof cell, " %8.8s %d/%d", unit->GetOwner()->GetName().c_str(), unit->attack,
                                  unit->currentHealth);
                else
                    std::snprintf(cell, sizeof cell, " %14s", node->GetComponent<UnitNode>()->desolated ? "xxxx" : ".");
                line += cell;
                if (player && i == field->columns - 1)
                    line += "  |";
            }
        std::printf("%s\n", line.c_str());
    }
}

void PlayGreedy(BattleDriver& driver)
{
    if (std::getenv("BALANCE_TRACE"))
        PrintBoard(driver.session.space);
    for (int plays = 0; plays < 30; ++plays)
    {
        const std::vector<CardPlay> legal = driver.LegalPlays();
        if (legal.empty())
            return;
        // Measured in a copy as well: the preview's own events are not the point here.
        const double now = WorthAfter(driver, CardPlay{});
        double best = now;
        const CardPlay* chosen = nullptr;
        for (const CardPlay& play : legal)
        {
            const double worth = WorthAfter(driver, play);
            if (std::getenv("BALANCE_TRACE"))
                std::printf("    %s on %s %d,%d: %.1f\n", play.card->GetName().c_str(),
                            play.node ? (play.node->playerAligned ? "own" : "enemy") : "-",
                            play.node ? play.node->row : -1, play.node ? play.node->column : -1, worth);
            if (worth > best + 1e-6)
            {
                best = worth;
                chosen = &play;
            }
        }
        if (std::getenv("BALANCE_TRACE"))
        {
            auto* field = Find<Battlefield>(driver.session.space, "Battlefield");
            const UnitBehavior* ship = field ? field->PlayerShipUnit() : nullptr;
            const UnitBehavior* boss = field ? field->EnemyBossUnit() : nullptr;
            std::printf("  now %.1f best %.1f of %zu plays: %s -> %s %d,%d; ship %d boss %d\n", now, best, legal.size(),
                        chosen ? chosen->card->GetName().c_str() : "-",
                        chosen && chosen->node ? (chosen->node->playerAligned ? "own" : "enemy") : "-",
                        chosen && chosen->node ? chosen->node->row : -1,
                        chosen && chosen->node ? chosen->node->column : -1, ship ? ship->currentHealth : -99,
                        boss ? boss->currentHealth : -99);
        }
        if (chosen == nullptr || !driver.Play(*chosen))
            return;
    }
}

struct Job
{
    std::string level;
    bool greedy = true;
    int seed = 1;
};

struct Result
{
    int won = 0;
    int lost = 0;
    int turns = 0;
    int played = 0;
    char winScene[64] = {};
};

Result PlayOne(const Job& job)
{
    // The levels name the game's audio events: its project is loaded, without a device,
    // so no mixing thread runs across the greedy player's forks.
    unsetenv("ALSOFT_CONF");
    setenv("ALSOFT_DRIVERS", "none-here", 1);
    AudioSystem::GetInstance()->Init();
    BattleSession session;
    session.Open(BattleSession::Root(), job.level, static_cast<std::uint32_t>(job.seed) * 7919u);
    BattleDriver driver(session);
    std::mt19937 draws(static_cast<unsigned>(job.seed));
    BattleDriver::Strategy strategy = PlayGreedy;
    if (!job.greedy)
        strategy = [&draws](BattleDriver& d) {
            for (int plays = 0; plays < 30; ++plays)
            {
                const std::vector<CardPlay> legal = d.LegalPlays();
                if (legal.empty())
                    return;
                if (!d.Play(legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(draws)]))
                    return;
            }
        };
    const BattleOutcome outcome = driver.Run(strategy, kMaxTurns);
    Result result;
    result.won = outcome.won ? 1 : 0;
    result.lost = outcome.lost ? 1 : 0;
    result.turns = outcome.turns;
    result.played = outcome.played;
    std::strncpy(result.winScene, outcome.winScene.c_str(), sizeof result.winScene - 1);
    session.Close();
    AudioSystem::GetInstance()->Shutdown();
    return result;
}

struct Running
{
    pid_t pid;
    int readEnd;
    std::size_t job;
};

// Every job in a process of its own, `jobs` at a time: the engine's systems are
// process-wide, and a fresh process starts every battle from the same state.
std::vector<Result> PlayAll(const std::vector<Job>& all, int jobs)
{
    std::vector<Result> results(all.size());
    std::vector<Running> running;
    std::size_t next = 0;
    auto reap = [&](const Running& r) {
        Result result;
        if (read(r.readEnd, &result, sizeof result) != sizeof result)
            result.lost = 1;
        close(r.readEnd);
        waitpid(r.pid, nullptr, 0);
        results[r.job] = result;
    };
    while (next < all.size() || !running.empty())
    {
        while (next < all.size() && static_cast<int>(running.size()) < jobs)
        {
            int ends[2];
            if (pipe(ends) != 0)
                std::exit(1);
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0)
            {
                close(ends[0]);
                const Result result = PlayOne(all[next]);
                [[maybe_unused]] const ssize_t written = write(ends[1], &result, sizeof result);
                std::fflush(nullptr);
                _exit(0);
            }
            close(ends[1]);
            running.push_back({pid, ends[0], next++});
        }
        // The oldest first: its result is the next one its pipe holds.
        reap(running.front());
        running.erase(running.begin());
    }
    return results;
}

} // namespace

int main(int argc, char** argv)
{
    int seeds = 20;
    int jobs = 8;
    bool verbose = false;
    std::vector<std::string> levels;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--seeds" && i + 1 < argc)
            seeds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--verbose")
            verbose = true;
        else if (arg == "--jobs" && i + 1 < argc)
            jobs = std::max(1, std::atoi(argv[++i]));
        else
            levels.push_back(arg);
    }
    if (levels.empty())
        levels = kWayThrough;
    Logger::GetInstance()->consoleLevel = Logger::ERROR;

    std::vector<Job> all;
    for (const std::string& level : levels)
        for (const bool greedy : {true, false})
            for (int seed = 1; seed <= seeds; ++seed)
                all.push_back({level, greedy, seed});
    const std::vector<Result> results = PlayAll(all, jobs);
    if (verbose)
        for (std::size_t i = 0; i < all.size(); ++i)
            std::printf("%s %s seed %d: %s after %d turns, %d cards played\n", all[i].level.c_str(),
                        all[i].greedy ? "greedy" : "random", all[i].seed,
                        results[i].won ? "won" : (results[i].lost ? "lost" : "undecided"), results[i].turns,
                        results[i].played);

    std::printf("%d seeds a player and level; goals: greedy wins >= 70 %%, random <= 40 %% (the tutorial: both "
                "100 %%), greedy 6 to 15 turns\n\n",
                seeds);
    std::printf("%-10s %8s %8s %13s %9s  %-22s %s\n", "level", "greedy", "random", "greedy turns", "(min-max)",
                "greedy wins go to", "goals");
    for (const std::string& level : levels)
    {
        int greedyWins = 0, randomWins = 0, greedyTurns = 0, minTurns = 1 << 30, maxTurns = 0, greedyRuns = 0;
        int randomRuns = 0;
        std::map<std::string, int> scenes;
        for (std::size_t i = 0; i < all.size(); ++i)
        {
            if (all[i].level != level)
                continue;
            const Result& r = results[i];
            if (all[i].greedy)
            {
                ++greedyRuns;
                greedyWins += r.won;
                if (r.won)
                {
                    greedyTurns += r.turns;
                    minTurns = std::min(minTurns, r.turns);
                    maxTurns = std::max(maxTurns, r.turns);
                    ++scenes[r.winScene];
                }
            }
            else
            {
                ++randomRuns;
                randomWins += r.won;
            }
        }
        const double greedyRate = 100.0 * greedyWins / std::max(1, greedyRuns);
        const double randomRate = 100.0 * randomWins / std::max(1, randomRuns);
        const double meanTurns = greedyWins ? static_cast<double>(greedyTurns) / greedyWins : 0.0;
        const bool tutorial = level == "Tutorial";
        const bool ratesMet =
            tutorial ? greedyRate >= 100.0 && randomRate >= 100.0 : greedyRate >= 70.0 && randomRate <= 40.0;
        const bool turnsMet = greedyWins > 0 && meanTurns >= 6.0 && meanTurns <= 15.0;
        std::string sceneText;
        for (const auto& [scene, count] : scenes)
            sceneText += (sceneText.empty() ? "" : ",") + scene;
        char range[32];
        std::snprintf(range, sizeof range, "(%d-%d)", greedyWins ? minTurns : 0, maxTurns);
        std::printf("%-10s %7.0f%% %7.0f%% %13.1f %9s  %-22s %s\n", level.c_str(), greedyRate, randomRate, meanTurns,
                    range, sceneText.c_str(), ratesMet && turnsMet ? "met" : "MISSED");
    }
    return 0;
}
