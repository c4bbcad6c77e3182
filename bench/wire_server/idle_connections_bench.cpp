// What connections cost while nothing happens, and many of them at once: the
// message server next to the plain thread-per-connection server, in
// interleaved rounds of one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "delivery_servers.h"
#include "rtl/application.h"
#include "socket/raraduder.h"

namespace {

using Clock = std::chrono::steady_clock;

// The idle test holds 1000 connections for 10 s. The median is taken over an odd 21 samples, so it
// is element index 10. Every wait for set-up or tear-down gives up after 120 s. The crowd test
// opens 5000 connections at once.
constexpr int kIdleConnections = 1000;
constexpr auto kIdleWindow = std::chrono::seconds(10);
constexpr int kLatencySamples = 21;
constexpr int kCrowd = 5000;
constexpr auto kSetUpLimit = std::chrono::seconds(120);
constexpr int kIdleReadLnMs = 5000;

// The idle test keeps 1000 client descriptors plus the server's 1000 accepted ones in this one
// process. The soft limit is therefore raised to the hard limit.
void RaiseDescriptorLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// User plus system time of the whole process, so it covers the server's threads, the client
// threads and the benchmark itself.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One entry per thread of this process; the "." and ".." entries are skipped. An empty list
// results if the directory can't be opened.
std::vector<std::string> Tasks() {
    std::vector<std::string> tasks;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') tasks.emplace_back(entry->d_name);
        closedir(dir);
    }
    return tasks;
}

int ThreadCount() { return static_cast<int>(Tasks().size()); }

// A number field ("VmHWM:", "voluntary_ctxt_switches:") of a /proc status file.
long StatusField(const std::string& file, const std::string& field) {
    // Reads word by word. On the matching key it reads the number after it; on any other key it
    // skips the rest of that line. It returns 0 when the key is absent.
    std::ifstream in(file);
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == field) {
            in >> value;
            return value;
        }
        in.ignore(1 << 20, '\n');
    }
    return 0;
}

// Wake-ups of every thread of the process so far.
long ContextSwitches() {
    // Threads that exited before this call no longer contribute, so a difference between two calls
    // can undercount.
    long total = 0;
    for (const std::string& task : Tasks()) {
        const std::string status = "/proc/self/task/" + task + "/status";
        total += StatusField(status, "voluntary_ctxt_switches:") + StatusField(status, "nonvoluntary_ctxt_switches:");
    }
    return total;
}

// How a side spends time the benchmark waits: ours pumps the main thread's
// messages (the server accepts there), the plain one sleeps.
struct Side {
    // idle spends the time until the given point; waitFor returns once done() holds, or after
    // kSetUpLimit at most.
    std::function<void(Clock::time_point until)> idle;
    std::function<void(const std::function<bool()>& done)> waitFor;
};

Side OurSide() {
    return {[](Clock::time_point until) {
                while (Clock::now() < until) cvwire::Application().HandleMessage(until);
            },
            [](const std::function<bool()>& done) {
                // The condition is checked again at least every 10 ms deadline handed to
                // HandleMessage.
                const auto end = Clock::now() + kSetUpLimit;
                while (!done() && Clock::now() < end)
                    cvwire::Application().HandleMessage(Clock::now() + std::chrono::milliseconds(10));
            }};
}

// The plain server runs on its own threads and needs nothing from the main thread, so sleeping is
// enough. done() is checked every 10 ms.
Side PlainSide() {
    return {[](Clock::time_point until) { std::this_thread::sleep_until(until); },
            [](const std::function<bool()>& done) {
                const auto end = Clock::now() + kSetUpLimit;
                while (!done() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }};
}

// One round: the message server, then the plain one, each measured by run.
template <typename Figures>
std::pair<Figures, Figures> RoundOfBoth(Figures (*run)(int port, const Side& side)) {
    // Each server is built in its own scope, so it is destroyed before the next one starts. The
    // message server always goes first within a round.
    std::pair<Figures, Figures> figures;
    {
        cvwire::TCVMSGServ server(nullptr);
        figures.first = run(StartOnLoopback(server), OurSide());
    }
    {
        PlainServer server;
        figures.second = run(server.Port(), PlainSide());
    }
    return figures;
}

struct IdleFigures {
    double cpuShare = -1;  // of one core
    double medianLatencyMs = -1;
};

// Holds the idle connections, measures the process's processor time over the
// window, then the latency of single deliveries among them.
IdleFigures HoldIdleConnections(int port, const Side& side) {
    IdleFigures figures;
    // This thread count is the baseline. Both sides are expected to add at least one thread per
    // idle connection; if they don't within kSetUpLimit, both figures stay -1 and the benchmark
    // errors.
    const int threadsBefore = ThreadCount();
    std::vector<int> clients;
    // A refused connection leaves -1 in clients, which is skipped when closing.
    for (int i = 0; i < kIdleConnections; ++i) clients.push_back(ConnectTo(port));
    side.waitFor([&] { return ThreadCount() >= threadsBefore + kIdleConnections; });
    if (ThreadCount() >= threadsBefore + kIdleConnections) {
        const double cpuBefore = ProcessCpuSeconds();
        const auto start = Clock::now();
        side.idle(start + kIdleWindow);
        // CPU seconds over wall seconds; for example, 0.05 s over a 10 s window gives 0.005,
        // reported later as 0.5 %.
        figures.cpuShare =
            (ProcessCpuSeconds() - cpuBefore) / std::chrono::duration<double>(Clock::now() - start).count();
        std::vector<double> latencies;
        std::atomic<bool> done{false};
        // The deliveries run on their own thread because the main thread must keep pumping through
        // waitFor while they happen.
        std::thread client([&] {
            for (int i = 0; i < kLatencySamples; ++i) {
                const auto sent = Clock::now();
                if (DeliverOnce(port))
                    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            }
            done = true;
        });
        side.waitFor([&] { return done.load(); });
        client.join();
        // A median is produced only when all 21 deliveries succeeded. nth_element places the true
        // middle value at index 10.
        if (latencies.size() == kLatencySamples) {
            std::nth_element(latencies.begin(), latencies.begin() + kLatencySamples / 2, latencies.end());
            figures.medianLatencyMs = latencies[kLatencySamples / 2];
        }
    }
    // Closing the clients lets the server side see end of stream. The wait for the baseline thread
    // count keeps the next server from starting while these threads remain.
    for (int fd : clients)
        if (fd >= 0) close(fd);
    side.waitFor([&] { return ThreadCount() <= threadsBefore; });
    return figures;
}

void BM_IdleConnectionsNextToPlainServer(benchmark::State& state) {
    RaiseDescriptorLimit();
    // The sums are divided by the number of rounds below, so every counter is a mean per round.
    double oursCpu = 0, plainCpu = 0, oursLatency = 0, plainLatency = 0;
    for (auto _ : state) {
        const auto [ours, plain] = RoundOfBoth(HoldIdleConnections);
        if (ours.cpuShare < 0 || plain.cpuShare < 0 || ours.medianLatencyMs < 0 || plain.medianLatencyMs < 0) {
            state.SkipWithError("the connections or a delivery failed");
            return;
        }
        oursCpu += ours.cpuShare;
        plainCpu += plain.cpuShare;
        oursLatency += ours.medianLatencyMs;
        plainLatency += plain.medianLatencyMs;
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["server_cpu_pct"] = 100 * oursCpu / rounds;
    state.counters["plain_cpu_pct"] = 100 * plainCpu / rounds;
    state.counters["server_median_delivery_ms"] = oursLatency / rounds;
    state.counters["plain_median_delivery_ms"] = plainLatency / rounds;
}
BENCHMARK(BM_IdleConnectionsNextToPlainServer)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

void BM_IdleReadLn(benchmark::State& state) {
    // Port 0 lets the kernel pick a free port, read back with getsockname. A backlog of 1 suffices
    // for the single connection of each iteration.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    socklen_t length = sizeof a;
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
    double cpu = 0, wakeUps = 0, seconds = 0;
    for (auto _ : state) {
        cvwire::TRaraduder socket(nullptr);
        socket.Host = "127.0.0.1";
        socket.Port = ntohs(a.sin_port);
        socket.TimeOut = kIdleReadLnMs;
        socket.Connect();
        const int peer = accept(listener, nullptr, nullptr);
        // Context switches are summed over all threads of the process, so they include any
        // wake-ups of the benchmark's own threads during the read.
        const long switchesBefore = ContextSwitches();
        const double cpuBefore = ProcessCpuSeconds();
        const auto start = Clock::now();
        try {
            socket.ReadLn();  // the peer stays silent: it ends by the time-out
        } catch (const std::exception&) {
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        cpu += ProcessCpuSeconds() - cpuBefore;
        wakeUps += static_cast<double>(ContextSwitches() - switchesBefore);
        close(peer);
    }
    close(listener);
    // For example, 0.01 CPU seconds over two reads of about 5 s each gives 0.1 %.
    state.counters["cpu_pct"] = 100 * cpu / seconds;
    state.counters["wake_ups_per_s"] = wakeUps / seconds;
}
BENCHMARK(BM_IdleReadLn)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

struct CrowdFigures {
    double seconds = -1;
    double memoryMiB = -1;
};

// The clients live in a child process, so that their descriptors do not
// count against the server's. It connects them all, delivers on each, reports
// once every acknowledgement is in, and closes them all when told to.
CrowdFigures ServeCrowd(int port, const Side& side) {
    CrowdFigures figures;
    // The ready pipe carries one byte, 'y' or 'n', from child to parent. Closing the parent's end
    // of release gives the child end of file, which lets it exit.
    int ready[2], release[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return figures;
    const int threadsBefore = ThreadCount();
    // Timing starts before fork, so the fork and every connect, send and acknowledgement fall
    // inside the measured seconds.
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // Only the parent's ends may stay open, or the release never comes.
        close(ready[0]);
        close(release[1]);
        std::vector<int> fds(kCrowd, -1);
        bool ok = true;
        for (int& fd : fds) {
            fd = ConnectTo(port);
            // ConnectTo runs for all 5000 slots, but once ok is false, the later sends are
            // skipped.
            ok = ok && fd >= 0 && send(fd, kDelivery.data(), kDelivery.size(), MSG_NOSIGNAL) > 0;
        }
        // Acknowledgements are read only after every send, so all 5000 connections are open
        // together. Only their length is checked, not their text.
        for (int fd : fds) {
            char ack[16];
            ok = ok && ReadFully(fd, ack, sizeof ack);
        }
        const char outcome = ok ? 'y' : 'n';
        [[maybe_unused]] ssize_t written = write(ready[1], &outcome, 1);
        char go;
        [[maybe_unused]] ssize_t got = read(release[0], &go, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char outcome = 'n';
    side.waitFor([&] {
        pollfd p{ready[0], POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    });
    // This includes up to one waitFor polling interval after the child's byte arrives.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (read(ready[0], &outcome, 1) == 1 && outcome == 'y') {
        figures.seconds = seconds;
        // Every connection is still open here: the memory they hold at their peak.
        figures.memoryMiB = static_cast<double>(StatusField("/proc/self/status", "VmRSS:")) / 1024;
    }
    // The child exits on end of file and takes its 5000 descriptors with it. The child is reaped,
    // then the server's threads are allowed to drain.
    close(release[1]);
    close(ready[0]);
    int status = 0;
    waitpid(child, &status, 0);
    side.waitFor([&] { return ThreadCount() <= threadsBefore; });
    return figures;
}

void BM_CrowdServedOnceNextToPlainServer(benchmark::State& state) {
    RaiseDescriptorLimit();
    double oursSeconds = 0, plainSeconds = 0, oursPeak = 0, plainPeak = 0;
    for (auto _ : state) {
        const auto [ours, plain] = RoundOfBoth(ServeCrowd);
        if (ours.seconds < 0 || plain.seconds < 0) {
            state.SkipWithError("a connection of the crowd failed");
            return;
        }
        oursSeconds += ours.seconds;
        plainSeconds += plain.seconds;
        // Memory keeps the highest value over the rounds, while the seconds are averaged.
        oursPeak = std::max(oursPeak, ours.memoryMiB);
        plainPeak = std::max(plainPeak, plain.memoryMiB);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["server_s"] = oursSeconds / rounds;
    state.counters["plain_s"] = plainSeconds / rounds;
    state.counters["server_rss_all_open_MiB"] = oursPeak;
    state.counters["plain_rss_all_open_MiB"] = plainPeak;
}
// Two rounds, each of which serves the crowd once on both servers.
BENCHMARK(BM_CrowdServedOnceNextToPlainServer)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
