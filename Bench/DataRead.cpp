// Reading a 1 MB data file of a few thousand objects through the Parser and
// Deserialize, beside RapidJSON's own parse of the same text.

#include "../Tests/Data/Everything.h"
#include "Logger.h"
#include "Parser.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Halvern;
using Halvern::Testing::Everything;

namespace
{
// The process id in the name keeps two runs at the same time from overwriting or deleting each
// other's file.
const std::string kPath = "/tmp/halvern_bench_data_" + std::to_string(getpid()) + ".json";

// {"Objects": [{"Everything": {...}}, ...]} of about 1 MB, every field kind in each object.
const std::string& DataText()
{
    // Built once, on the first call, which also writes the file; both benchmarks therefore read
    // the same bytes, one from memory and one from disk.
    static const std::string text = [] {
        std::string out = "// Generated for the benchmark.\n{\n  \"Objects\": [\n";
        // The size is checked before each object, so the text ends with the object that carries it
        // past 1,048,576 bytes.
        for (int i = 0; out.size() < (1u << 20); ++i)
        {
            const std::string n = std::to_string(i);
            if (i > 0)
                out += ",\n";
            out += "    {\"Everything\": {\"speed\": " + n + ".25, \"visible\": " + (i % 2 ? "true" : "false") +
                   ", \"count\": -" + n + ", \"flags\": " + n + ", \"label\": \"Object number " + n +
                   "\", \"offset\": [0.5, -" + n + ".5], \"colour\": [1.0, 0.5, 0.25, 0.125], \"cell\": [" + n +
                   ", 2], \"weights\": [0.1, 0.2, " + n + ".0], \"ids\": [1, 2, 3, " + n +
                   "], \"names\": [\"Knight\", \"Rook\", \"Pawn" + n +
                   "\"], \"filter\": \"TRILINEAR\", "
                   "\"align\": \"Align_Top_Right\"}}";
        }
        out += "\n  ]\n}\n";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a Parser opens it.
        std::ofstream(kPath, std::ios::binary | std::ios::trunc) << out;
        // Registered after kPath was constructed, so at exit it runs before kPath is destroyed.
        std::atexit([] { std::remove(kPath.c_str()); });
        return out;
    }();
    return text;
}

// Mean time per iteration, left here by Timed for BM_Ratio; zero until the benchmark concerned has
// run.
double rawNanoseconds = 0.0;
double fullNanoseconds = 0.0;

struct SilentLog
{
    SilentLog() : sink(std::fopen("/dev/null", "w")) { Logger::GetInstance()->console = sink; }
    ~SilentLog()
    {
        // Flushed while the console is still the sink, and the sink is closed only once the logger
        // has let go of it.
        Logger::GetInstance()->Flush();
        Logger::GetInstance()->console = stdout;
        std::fclose(sink);
    }
    std::FILE* sink;
};

// Times body by its own clock, since the ratio needs the mean outside the library's report. If the
// library calls a benchmark again with more iterations, the last call's mean replaces the earlier
// one.
template <typename F>
void Timed(benchmark::State& state, double& average, F&& body)
{
    double total = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    average = total / double(state.iterations());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(DataText().size()));
}
} // namespace

static void BM_RawDocumentParse(benchmark::State& state)
{
    const std::string& text = DataText();
    // The document is built and destroyed inside the body, so its allocation and release are timed
    // too. The comments flag is needed because the text opens with a // line.
    Timed(state, rawNanoseconds, [&] {
        JsonDocument document;
        document.Parse<rapidjson::kParseCommentsFlag>(text.data(), text.size());
        benchmark::DoNotOptimize(document.IsObject());
    });
}
BENCHMARK(BM_RawDocumentParse)->Unit(benchmark::kMillisecond);

// The default console threshold, with the console sent to /dev/null.
static void BM_ParserAndDeserialize(benchmark::State& state)
{
    // Called for its side effect: the file must exist before the first Parser, and writing it
    // stays out of the timing.
    DataText();
    SilentLog silent;
    // Kept across iterations, so only the first pass allocates the objects and later ones read
    // into them again.
    std::vector<std::unique_ptr<Everything>> objects;
    Timed(state, fullNanoseconds, [&] {
        Parser parser(kPath);
        const JsonValue& list = parser.root["Objects"];
        objects.resize(list.Size());
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
        {
            if (!objects[i])
                objects[i] = std::make_unique<Everything>();
            Parser::Read(objects[i].get(), list[i]);
        }
        benchmark::DoNotOptimize(objects.back()->speed);
    });
    state.counters["objects"] = double(objects.size());
}
BENCHMARK(BM_ParserAndDeserialize)->Unit(benchmark::kMillisecond);

// Relies on running after the two above, in order of registration; if a filter leaves either out,
// the ratio is 0.
static void BM_Ratio(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rawNanoseconds);
    state.counters["raw_ms"] = rawNanoseconds / 1e6;
    state.counters["full_ms"] = fullNanoseconds / 1e6;
    state.counters["full_over_raw"] = rawNanoseconds > 0.0 ? fullNanoseconds / rawNanoseconds : 0.0;
}
BENCHMARK(BM_Ratio)->Iterations(1);
