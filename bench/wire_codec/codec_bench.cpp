// Encodes and decodes 64 MiB with TCVUUProcessor in both methods, and runs
// coreutils base64 on the same bytes in the same process run, so the two
// throughputs can be compared on one (noisy, shared) machine.
// ratio.sh runs it and prints our speed over coreutils'.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "rtl/stream.h"
#include "socket/uu_processor.h"

namespace cvwire {
namespace {

constexpr std::size_t kDataSize = std::size_t{64} << 20;

const std::string& Data() {
    static const std::string data = [] {
        std::mt19937_64 random(2026);
        std::string bytes(kDataSize, '\0');
        for (std::size_t i = 0; i < bytes.size(); i += 8) {
            const std::uint64_t word = random();
            for (std::size_t k = 0; k < 8; ++k) bytes[i + k] = static_cast<char>(word >> (8 * k));
        }
        return bytes;
    }();
    return data;
}

void Load(TMemoryStream& stream, const std::string& bytes) {
    stream.Clear();
    stream.WriteBuffer(bytes.data(), bytes.size());
    stream.SetPosition(0);
}

// A processor with its own streams, the input loaded with bytes.
struct Setup {
    Setup(UUMethods method, const std::string& input) {
        Load(in, input);
        processor.Method = method;
        processor.InputStream = &in;
        processor.OutputStream = &out;
    }
    TMemoryStream in, out;
    TCVUUProcessor processor;
};

std::string EncodedData(UUMethods method) {
    Setup s(method, Data());
    s.processor.Encode();
    return std::string(reinterpret_cast<const char*>(s.out.Memory()), static_cast<std::size_t>(s.out.Size()));
}

void BM_Encode(benchmark::State& state, UUMethods method) {
    Setup s(method, Data());
    for (auto _ : state) {
        s.out.Clear();
        s.processor.Encode();
        benchmark::DoNotOptimize(s.out.Memory());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDataSize));
}

void BM_Decode(benchmark::State& state, UUMethods method) {
    Setup s(method, EncodedData(method));
    for (auto _ : state) {
        s.in.SetPosition(0);
        s.out.Clear();
        s.processor.Decode();
        benchmark::DoNotOptimize(s.out.Memory());
    }
    // Throughput counts the binary bytes in both directions, as for coreutils.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDataSize));
}

// The input files for coreutils, written once per run.
struct CoreutilsFiles {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("cvwire_bench_" + std::to_string(::getpid()));
    std::string binary = (dir / "data.bin").string();
    std::string text = (dir / "data.b64").string();

    CoreutilsFiles() {
        std::filesystem::create_directories(dir);
        std::ofstream(binary, std::ios::binary) << Data();
        const std::string cmd = "base64 '" + binary + "' > '" + text + "'";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("base64 failed");
    }
    ~CoreutilsFiles() { std::filesystem::remove_all(dir); }
};

const CoreutilsFiles& Files() {
    static const CoreutilsFiles files;
    return files;
}

// Runs base64 with its output to /dev/null and takes the child's own CPU time
// (user + system), the same measure the benchmarks above report, because
// wall time on a shared machine mostly measures the neighbours.
double RunBase64(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = "base64";
    argv.push_back(program.data());
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "base64", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void RunTimed(benchmark::State& state, const std::vector<std::string>& arguments) {
    for (auto _ : state) {
        const double seconds = RunBase64(arguments);
        if (seconds < 0) {
            state.SkipWithError("base64 failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDataSize));
}

void BM_CoreutilsEncode(benchmark::State& state) { RunTimed(state, {Files().binary}); }

void BM_CoreutilsDecode(benchmark::State& state) { RunTimed(state, {"-d", Files().text}); }

BENCHMARK_CAPTURE(BM_Encode, mime, UUMethods::uuMime)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, mime, UUMethods::uuMime)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, uu, UUMethods::uuCode)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, uu, UUMethods::uuCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreutilsEncode)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreutilsDecode)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cvwire

BENCHMARK_MAIN();
