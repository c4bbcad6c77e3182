// What one meter tick and a run's conditions cost: reading /proc/stat with the kept buffer against
// a fresh stream and string per read, and the parse alone.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "sysinfo/cpu_usage_sampler.h"
#include "sysinfo/file_reader.h"
#include "sysinfo/proc_stat_parser.h"
#include "sysinfo/run_conditions.h"

namespace {

using namespace tempest::sysinfo;

void ReadProcStatWithKeptBuffer(benchmark::State& state) {
    ReusableFileReader reader;
    for (auto _ : state) benchmark::DoNotOptimize(reader.Read("/proc/stat"));
}
BENCHMARK(ReadProcStatWithKeptBuffer);

void ReadProcStatWithFreshStream(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream file("/proc/stat");
        std::ostringstream text;
        text << file.rdbuf();
        benchmark::DoNotOptimize(text.str());
    }
}
BENCHMARK(ReadProcStatWithFreshStream);

void ParseRecordedProcStat(benchmark::State& state) {
    const std::string text = *ReadTextFile(SYSINFO_TEST_DATA "/proc_stat_2cpu_a.txt");
    std::vector<std::uint64_t> idleTicks;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseProcessorIdleTicks(text, idleTicks));
    }
}
BENCHMARK(ParseRecordedProcStat);

void CollectSample(benchmark::State& state) {
    CpuUsageSampler sampler;
    for (auto _ : state) sampler.CollectSample();
}
BENCHMARK(CollectSample);

// Read twice around each run of --runs, outside the timed windows.
void ReadRunConditionsOfThisMachine(benchmark::State& state) {
    const FileText files = SystemFileText();
    for (auto _ : state) benchmark::DoNotOptimize(ReadRunConditions(files));
}
BENCHMARK(ReadRunConditionsOfThisMachine);

}  // namespace
