#include "Logger.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace Halvern;

// Info lines at load go through the buffered console sink.
static void BM_LogInfoLine(benchmark::State& state)
{
    Logger* logger = Logger::GetInstance();
    std::FILE* sink = std::fopen("/dev/null", "w");
    logger->console = sink;
    for (auto _ : state)
        HV_LOG(Logger::INFO, "Reading through \"", "Transform", "\"...");
    logger->Flush();
    logger->console = stdout;
    std::fclose(sink);
}
BENCHMARK(BM_LogInfoLine);
