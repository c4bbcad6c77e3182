// Many connections one after the other and side by side: none may fail, and
// none may leave a descriptor or a thread behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "deadline.h"
#include "loopback_peer.h"
#include "socket/raraduder.h"

using namespace cvwire;

namespace {

int CountEntries(const char* directory) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++count;
    return count;
}

// The count once it has come down to at most expected (a finished lookup's
// thread may take a moment to be gone), or after a deadline.
int SettledCount(const char* directory, int expected) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (CountEntries(directory) > expected && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return CountEntries(directory);
}

}  // namespace

TEST(Cycles, ThousandConnectionsClosedByThePeerLeaveNothingBehind) {
    constexpr int kCycles = 1000;
    // Each connection: a greeting, then the peer closes.
    LoopbackPeer greeter(nullptr, 128);
    std::thread([] {}).join();  // a sanitizer's helper thread starts with the first thread
    const int threads = CountEntries("/proc/self/task");
    std::thread server([&] {
        for (int i = 0; i <= kCycles; ++i) {
            pollfd p{greeter.Listener(), POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) return;
            PeerConnection connection(::accept4(greeter.Listener(), nullptr, nullptr, SOCK_CLOEXEC));
            connection.Send("hello\r\n");
        }
    });
    int failures = 0;
    const auto oneCycle = [&] {
        TRaraduder socket(nullptr);
        int disconnects = 0;
        socket.OnDisconnect = [&](TComponent*) { ++disconnects; };
        socket.Host = "localhost";
        socket.Port = greeter.Port();
        socket.TimeOut = 5000;
        socket.Connect();
        const bool greeted = socket.ReadLn() == "hello\r\n";
        const bool closed = PumpUntil([&] { return !socket.Connected; });
        failures += !(greeted && closed && disconnects == 1);
    };
    oneCycle();  // the first cycle makes the thread's queue, which lives on
    const int descriptors = CountEntries("/proc/self/fd");
    for (int i = 0; i < kCycles && failures == 0; ++i) oneCycle();
    server.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(CountEntries("/proc/self/fd"), descriptors);
    EXPECT_EQ(SettledCount("/proc/self/task", threads), threads);
    EXPECT_EQ(TRaraduder::WinsockUsers(), 0);
}

// Each thread reuses its component, and the peer closes after its answer, so a
// close notification of one cycle's connection is around when the next begins.
TEST(Cycles, ParallelCyclesSucceedForAnyBacklog) {
    for (const int backlog : {1, 128}) {
        LoopbackServer echo(
            [](PeerConnection& peer) {
                const std::string got = peer.ReadAtLeast(16);
                peer.Send(got);
            },
            backlog);
        std::atomic<int> failures{0};
        std::vector<std::thread> clients;
        for (int t = 0; t < 20; ++t) {
            clients.emplace_back([&] {
                TRaraduder socket(nullptr);
                socket.Host = "127.0.0.1";
                socket.Port = echo.Port();
                // Generous: with a backlog of one, refused handshakes back off for seconds.
                socket.TimeOut = 60000;
                for (int cycle = 0; cycle < 5; ++cycle) {
                    try {
                        socket.Connect();
                        socket.Write("0123456789abcdef");
                        CancelAfter deadline(socket, 60000);
                        const std::string answer = socket.Read(16);
                        if (answer != "0123456789abcdef") ADD_FAILURE() << "answer: " << answer;
                        failures += answer != "0123456789abcdef";
                        socket.Disconnect();
                    } catch (const std::exception& error) {
                        ADD_FAILURE() << error.what();
                        ++failures;
                        socket.Disconnect();
                    }
                }
            });
        }
        for (std::thread& c : clients) c.join();
        EXPECT_EQ(failures.load(), 0) << "backlog " << backlog;
    }
}
