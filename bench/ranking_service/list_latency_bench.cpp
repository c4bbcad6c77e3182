// The cost of the rankings list with 1 k, 100 k and 1 M stored results, on
// SQLite and (given a connection string) PostgreSQL: a rebuild after a
// submission moved the generation, and a request served from the cache.
// Also the password hash and check, apart.
//   ranking_list_latency_bench [--postgres CONNINFO] SIZE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ranking_service/open_storage.h"
#include "ranking_service/password_hasher.h"
#include "ranking_service/postgres_connection.h"
#include "ranking_service/ranking_cache.h"
#include "seed_storage.h"

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Medians of the wall time and of this thread's processor time: on a shared
// machine the first waits for a core, the second does not (for SQLite, which
// works in this thread, it is the list's own cost).
struct Timing {
    double wallMs;
    double cpuMs;
};

Timing Measure(int runs, const std::function<void()>& work) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        work();
        cpu.push_back(ThreadCpuMs() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return {Median(wall), Median(cpu)};
}

struct Backend {
    std::string name;
    std::function<ranking::StorageLocation(std::int64_t size)> location;
};

void MeasureList(const Backend& backend, std::int64_t size) {
    const ranking::StorageLocation location = backend.location(size);
    auto storage = ranking::OpenStorage(location, 2);
    const auto seedStart = Clock::now();
    ranking::bench::SeedRanking(*ranking::bench::Connect(location), size);
    const double seedSeconds = std::chrono::duration<double>(Clock::now() - seedStart).count();

    ranking::RankingCache cache(*storage, 10000, std::chrono::milliseconds(0));
    const auto other = ranking::bench::Connect(location);
    const Timing rebuild = Measure(15, [&] {
        // What a submission in any process does to this one's cache.
        other->Query("UPDATE ranking_generation SET value = value + 1", {});
        if (cache.Current()->list.empty()) std::abort();
    });
    const Timing cached = Measure(201, [&] {
        if (cache.Current()->list.empty()) std::abort();
    });
    std::printf("%-10s %8lld results  list rebuild %8.2f ms (cpu %7.2f)  cached %6.3f ms (cpu %6.3f)  seeded in %.1f s\n",
                backend.name.c_str(), static_cast<long long>(size), rebuild.wallMs, rebuild.cpuMs, cached.wallMs,
                cached.cpuMs, seedSeconds);
    std::fflush(stdout);
}

void MeasureHashing() {
    ranking::PasswordHasher hasher(1, std::chrono::seconds(60));
    std::string hash;
    const Timing hashing = Measure(9, [&] { hash = *hasher.Hash("geheim"); });
    const Timing check = Measure(9, [&] {
        if (!*hasher.Matches(hash, "geheim")) std::abort();
    });
    std::printf("password   hash %.1f ms (cpu %.1f), check %.1f ms (cpu %.1f), one at a time\n", hashing.wallMs,
                hashing.cpuMs, check.wallMs, check.cpuMs);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ranking_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::filesystem::path folder = pattern;
    std::vector<Backend> backends = {
        {"SQLite",
         [&](std::int64_t size) { return ranking::StorageLocation{"", folder / std::to_string(size)}; }},
    };
    int next = 1;
    if (argc > 2 && std::string(argv[1]) == "--postgres") {
        const std::string server = argv[2];
        next = 3;
        backends.push_back({"PostgreSQL",
                            [server](std::int64_t size) {
                                const std::string name = "latency_" + std::to_string(size);
                                ranking::PostgresConnection(server + " dbname=postgres")
                                    .Query("CREATE DATABASE " + name, {});
                                return ranking::StorageLocation{server + " dbname=" + name, {}};
                            }});
    }
    MeasureHashing();
    for (; next < argc; ++next)
        for (const Backend& backend : backends) MeasureList(backend, std::atoll(argv[next]));
    std::filesystem::remove_all(folder);
    return 0;
}
