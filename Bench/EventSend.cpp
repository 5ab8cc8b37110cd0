/*
 * Times one named event going from sender to listeners, through EventSystem and through a
 * hand-written map of callbacks, then prints how the two compare. Each benchmark builds its own
 * listeners and connections before its timed loop, so only making, delivering and disposing of
 * events is measured. The reporter collects the timings as the library hands them over, and main
 * asks it for the ratio once the runs are done.
 */
#include "EventSystem.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Halvern;

namespace
{
struct Object : HalvernObject
{
    Object() : HalvernObject("Object") {}
};

struct Listener : HalvernObject
{
    Listener() : HalvernObject("Listener") {}
    // DoNotOptimize makes the compiler carry out the addition; each "CardPlayed" event adds 10 to
    // heard.
    void OnEvent(const NamedEvent* event) { benchmark::DoNotOptimize(heard += event->name.size()); }
    std::size_t heard = 0;
};

const std::string kName = "CardPlayed";
}

// The engine's path: one target, four listeners, a fresh NamedEvent per send.
static void BM_SendNamedEventFourListeners(benchmark::State& state)
{
    Object target;
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < 4; ++i)
    {
        listeners.push_back(std::make_unique<Listener>());
        EventSystem::Connect<NamedEvent>(&target, listeners.back().get(), kName, &Listener::OnEvent);
    }
    for (auto _ : state)
        EventSystem::Send(&target, new NamedEvent(kName));
    // The library may call this function several times with growing iteration counts, so each call
    // must drop its handlers, and do so before the locals they were connected with are destroyed.
    EventSystem::DeleteAllHandlers();
}
BENCHMARK(BM_SendNamedEventFourListeners);

// The same delivery through a plain map of callbacks by name, the event made and deleted alike.
static void BM_PlainMapFourCallbacks(benchmark::State& state)
{
    std::vector<std::unique_ptr<Listener>> listeners;
    std::unordered_map<std::string, std::vector<std::function<void(const Event*)>>> callbacks;
    for (int i = 0; i < 4; ++i)
    {
        listeners.push_back(std::make_unique<Listener>());
        // The raw pointer stays valid as the vector grows: only the unique_ptrs move, not the
        // listeners they own.
        Listener* listener = listeners.back().get();
        callbacks[kName].push_back(
            [listener](const Event* event) { listener->OnEvent(static_cast<const NamedEvent*>(event)); });
    }
    for (auto _ : state)
    {
        Event* event = new NamedEvent(kName);
        auto found = callbacks.find(event->name);
        if (found != callbacks.end())
            for (const auto& callback : found->second)
                callback(event);
        delete event;
    }
}
BENCHMARK(BM_PlainMapFourCallbacks);

// A key with a hundred targets, one listener each, addressed to the last.
static void BM_SendToLastOfHundredTargets(benchmark::State& state)
{
    std::vector<std::unique_ptr<Object>> targets;
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < 100; ++i)
    {
        targets.push_back(std::make_unique<Object>());
        listeners.push_back(std::make_unique<Listener>());
        EventSystem::Connect<NamedEvent>(targets.back().get(), listeners.back().get(), kName, &Listener::OnEvent);
    }
    Object* last = targets.back().get();
    for (auto _ : state)
        EventSystem::Send(last, new NamedEvent(kName));
    EventSystem::DeleteAllHandlers();
}
BENCHMARK(BM_SendToLastOfHundredTargets);

namespace
{
// The console report, then the engine's send against the plain map. With
// --benchmark_repetitions the best run of each counts: on a busy machine the
// slow runs measure the neighbours.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            // Repetitions also bring aggregate rows such as mean and standard deviation, which are
            // not timings of a run.
            if (run.run_type != Run::RT_Iteration)
                continue;
            // The adjusted time is per iteration in the run's own unit: 2.5 us becomes 2.5 * 1e9 /
            // 1e6 = 2500 ns.
            const double ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            // function_name leaves out suffixes such as the repetition count, so repeats share one
            // entry. emplace keeps an existing value, and the smaller one then wins: 120, 95, 110
            // leaves 95.
            auto [entry, fresh] = nanoseconds.emplace(run.run_name.function_name, ns);
            if (!fresh && ns < entry->second)
                entry->second = ns;
        }
    }

    void PrintRatio() const
    {
        const auto ours = nanoseconds.find("BM_SendNamedEventFourListeners");
        const auto plain = nanoseconds.find("BM_PlainMapFourCallbacks");
        // A --benchmark_filter can leave either side out; then nothing is printed, not even the
        // hundred-target line.
        if (ours == nanoseconds.end() || plain == nanoseconds.end() || plain->second <= 0.0)
            return;
        std::printf("\nPer event: EventSystem::Send %.1f ns, plain map %.1f ns, ratio %.2f\n", ours->second,
                    plain->second, ours->second / plain->second);
        const auto hundred = nanoseconds.find("BM_SendToLastOfHundredTargets");
        if (hundred != nanoseconds.end())
            std::printf("Send to the last of 100 targets: %.1f ns\n", hundred->second);
    }

private:
    std::map<std::string, double> nanoseconds;
};
}

// Our own main (it replaces benchmark_main's) to print the ratio after the runs.
int main(int argc, char** argv)
{
    // Initialize removes the flags it knows from argv, so whatever remains is reported as
    // unrecognised and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
