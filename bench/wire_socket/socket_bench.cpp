// Receive throughput of CaptureStream next to socat receiving the same stream,
// send throughput of SendFile next to socat sending the same file, and the
// cost of an idle ReadLn wait.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "socket/raraduder.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t kStreamBytes = std::int64_t{1} << 30;

// Counts what is written and keeps nothing, so a 1 GiB capture needs no memory.
class CountingStream : public cvwire::TStream {
public:
    std::size_t Read(void*, std::size_t) override { return 0; }
    std::size_t Write(const void*, std::size_t count) override {
        size_ += static_cast<std::int64_t>(count);
        return count;
    }
    std::int64_t Seek(std::int64_t, int) override { return size_; }
    std::int64_t Size() override { return size_; }

private:
    std::int64_t size_ = 0;
};

int ListenOnLoopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 1);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    return fd;
}

int ConnectTo(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

void SendStream(int fd) {
    std::vector<char> chunk(65536, 'x');
    for (std::int64_t left = kStreamBytes; left > 0;) {
        const ssize_t sent = send(fd, chunk.data(), static_cast<std::size_t>(std::min<std::int64_t>(left, 65536)), MSG_NOSIGNAL);
        if (sent <= 0) break;
        left -= sent;
    }
    close(fd);
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Seconds for CaptureStream to receive the whole stream.
double CaptureSeconds() {
    int port = 0;
    const int listener = ListenOnLoopback(port);
    std::thread sender([&] {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        SendStream(fd);
    });
    cvwire::TRaraduder socket(nullptr);
    socket.Host = "127.0.0.1";
    socket.Port = port;
    socket.Connect();
    CountingStream sink;
    const auto start = Clock::now();
    socket.CaptureStream(sink, static_cast<int>(kStreamBytes));
    const double seconds = SecondsSince(start);
    sender.join();
    close(listener);
    return sink.Size() == kStreamBytes ? seconds : -1;
}

// Seconds for socat to receive the same stream into /dev/null, reading in
// chunks of the capture buffer's size.
double SocatSeconds() {
    int port = 0;
    close(ListenOnLoopback(port));  // a port that was free a moment ago
    const std::string address = "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr";
    const char* argv[] = {"socat", "-u", "-b", "65536", address.c_str(), "OPEN:/dev/null", nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "socat", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
    const int fd = ConnectTo(port);
    if (fd < 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    const auto start = Clock::now();
    SendStream(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    return SecondsSince(start);
}

void BM_CaptureStreamNextToSocat(benchmark::State& state) {
    double capture = 0, socat = 0;
    for (auto _ : state) {
        const double c = CaptureSeconds();
        const double s = SocatSeconds();
        if (c < 0 || s < 0) {
            state.SkipWithError("a transfer failed (is socat installed?)");
            return;
        }
        capture += c;
        socat += s;
    }
    const double mib = static_cast<double>(kStreamBytes) / (1 << 20) * static_cast<double>(state.iterations());
    state.counters["capture_MiB_per_s"] = mib / capture;
    state.counters["socat_MiB_per_s"] = mib / socat;
    state.counters["ratio_to_socat"] = socat / capture;
}
BENCHMARK(BM_CaptureStreamNextToSocat)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr std::int64_t kFileBytes = std::int64_t{256} << 20;

// A file of kFileBytes in a fresh temporary folder; removed with the object.
class TemporaryFile {
public:
    TemporaryFile() {
        char pattern[] = "/tmp/cvwire_bench_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        folder_ = pattern;
        path_ = folder_ + "/payload";
        FILE* file = std::fopen(path_.c_str(), "wb");
        std::vector<char> chunk(65536);
        for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 7);
        for (std::int64_t left = kFileBytes; left > 0; left -= 65536) std::fwrite(chunk.data(), 1, chunk.size(), file);
        std::fclose(file);
    }
    ~TemporaryFile() {
        std::remove(path_.c_str());
        rmdir(folder_.c_str());
    }
    const std::string& Path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

// Accepts one connection and counts what arrives until the whole file is
// there or the sender closes.
std::int64_t DrainOneConnection(int listener) {
    const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    std::vector<char> chunk(65536);
    std::int64_t total = 0;
    for (ssize_t got; total < kFileBytes && (got = recv(fd, chunk.data(), chunk.size(), 0)) > 0;) total += got;
    close(fd);
    return total;
}

// Seconds for SendFile to send the whole file to a draining peer.
double SendFileSeconds(const std::string& path) {
    int port = 0;
    const int listener = ListenOnLoopback(port);
    std::int64_t received = 0;
    std::thread sink([&] { received = DrainOneConnection(listener); });
    cvwire::TRaraduder socket(nullptr);
    socket.Host = "127.0.0.1";
    socket.Port = port;
    socket.Connect();
    const auto start = Clock::now();
    socket.SendFile(path);
    // Until the peer has it all: the component closes with a reset.
    sink.join();
    const double seconds = SecondsSince(start);
    close(listener);
    return received == kFileBytes ? seconds : -1;
}

// Seconds for socat to send the same file to the same kind of peer, in chunks
// of the send buffer's size.
double SocatSendSeconds(const std::string& path) {
    int port = 0;
    const int listener = ListenOnLoopback(port);
    std::int64_t received = 0;
    const auto start = Clock::now();
    std::thread sink([&] { received = DrainOneConnection(listener); });
    const std::string target = "TCP:127.0.0.1:" + std::to_string(port);
    const std::string source = "OPEN:" + path + ",rdonly";
    const char* argv[] = {"socat", "-u", "-b", "65536", source.c_str(), target.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "socat", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        shutdown(listener, SHUT_RDWR);
        sink.join();
        close(listener);
        return -1;
    }
    waitpid(pid, nullptr, 0);
    sink.join();
    const double seconds = SecondsSince(start);
    close(listener);
    return received == kFileBytes ? seconds : -1;
}

void BM_SendFileNextToSocat(benchmark::State& state) {
    const TemporaryFile file;
    double sendFile = 0, socat = 0;
    for (auto _ : state) {
        const double f = SendFileSeconds(file.Path());
        const double s = SocatSendSeconds(file.Path());
        if (f < 0 || s < 0) {
            state.SkipWithError("a transfer failed (is socat installed?)");
            return;
        }
        sendFile += f;
        socat += s;
    }
    const double mib = static_cast<double>(kFileBytes) / (1 << 20) * static_cast<double>(state.iterations());
    state.counters["sendfile_MiB_per_s"] = mib / sendFile;
    state.counters["socat_MiB_per_s"] = mib / socat;
    state.counters["ratio_to_socat"] = socat / sendFile;
}
BENCHMARK(BM_SendFileNextToSocat)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

double ThreadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A ReadLn that waits for its line: CPU share of the wait, and how long after
// the peer's send the line is returned. Argument 0: the wait in milliseconds;
// argument 1: 1 to read on a worker thread while the component's window
// belongs to the main thread (as a server's connections do).
void BM_IdleReadLnWait(benchmark::State& state) {
    const auto wait = std::chrono::milliseconds(state.range(0));
    const bool onWorker = state.range(1) != 0;
    double cpu = 0, wall = 0, latencyMs = 0;
    for (auto _ : state) {
        int port = 0;
        const int listener = ListenOnLoopback(port);
        Clock::time_point sentAt;
        std::thread peer([&] {
            const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            std::this_thread::sleep_for(wait);
            sentAt = Clock::now();
            send(fd, "reply\r\n", 7, MSG_NOSIGNAL);
            char scrap[16];
            recv(fd, scrap, sizeof scrap, 0);
            close(fd);
        });
        cvwire::TRaraduder socket(nullptr);
        socket.Host = "127.0.0.1";
        socket.Port = port;
        socket.Connect();
        std::string line;
        Clock::time_point done;
        const auto readLine = [&] {
            const double cpuBefore = ThreadCpuSeconds();
            const auto start = Clock::now();
            line = socket.ReadLn();
            done = Clock::now();
            cpu += ThreadCpuSeconds() - cpuBefore;
            wall += std::chrono::duration<double>(done - start).count();
        };
        if (onWorker)
            std::thread(readLine).join();
        else
            readLine();
        socket.Disconnect();
        peer.join();
        close(listener);
        latencyMs += std::chrono::duration<double, std::milli>(done - sentAt).count();
        if (line != "reply\r\n") state.SkipWithError("wrong line");
    }
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
    state.counters["reply_seen_after_ms"] = latencyMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleReadLnWait)->Args({5000, 0})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdleReadLnWait)->Args({5000, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdleReadLnWait)->Args({5, 0})->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdleReadLnWait)->Args({5, 1})->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
