// Deliveries per second of the message server next to a plain
// thread-per-connection server written with POSIX sockets, the same clients
// driving both.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "protocols/msg_components.h"
#include "rtl/application.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClients = 8;
constexpr int kDeliveriesPerClient = 250;
const std::string kDelivery = "0003Bob0002Hi";
const std::string kAck = "OK              ";

bool ReadFully(int fd, char* buffer, std::size_t count) {
    while (count > 0) {
        const ssize_t got = recv(fd, buffer, count, 0);
        if (got <= 0) return false;
        buffer += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

// One delivery the way TCVMsg makes it: connect, send, read the 16 bytes, close.
bool DeliverOnce(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
              send(fd, kDelivery.data(), kDelivery.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(kDelivery.size());
    char ack[16];
    ok = ok && ReadFully(fd, ack, sizeof ack) && std::string(ack, sizeof ack) == kAck;
    close(fd);
    return ok;
}

// Runs the clients on their own threads while pump runs on this one; returns
// the seconds until all deliveries were acknowledged, -1 if one failed.
template <typename Pump>
double DriveClients(int port, Pump pump) {
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&] {
            for (int j = 0; j < kDeliveriesPerClient; ++j)
                if (!DeliverOnce(port)) failed = true;
            ++done;
        });
    while (done < kClients) pump();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (std::thread& c : clients) c.join();
    return failed ? -1 : seconds;
}

// The baseline: an accepting thread and a thread per connection with blocking
// reads, the same protocol and the same wait for the client's close.
class PlainServer {
public:
    PlainServer() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener_, SOMAXCONN);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { AcceptUntilStopped(); });
    }
    ~PlainServer() {
        stop_ = true;
        acceptor_.join();
        for (std::thread& t : connections_) t.join();
        close(listener_);
    }
    int Port() const { return port_; }
    int Delivered() const { return delivered_; }

private:
    void AcceptUntilStopped() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) connections_.emplace_back([this, fd] { Serve(fd); });
        }
    }
    void Serve(int fd) {
        std::string from, message;
        if (ReadCounted(fd, from) && ReadCounted(fd, message)) {
            ++delivered_;
            send(fd, kAck.data(), kAck.size(), MSG_NOSIGNAL);
            char rest[64];
            while (recv(fd, rest, sizeof rest, 0) > 0) {
            }
        }
        close(fd);
    }
    static bool ReadCounted(int fd, std::string& text) {
        char field[5] = {};
        if (!ReadFully(fd, field, 4)) return false;
        text.resize(static_cast<std::size_t>(std::max(0, std::atoi(field))));
        return ReadFully(fd, text.data(), text.size());
    }

    int listener_;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> delivered_{0};
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

double MessageServerSeconds() {
    std::atomic<int> delivered{0};
    cvwire::TCVMSGServ server(nullptr);
    server.Port = 0;
    server.BindAddress = "127.0.0.1";
    server.OnMSG = [&](cvwire::TComponent*, const std::string&, const std::string&) { ++delivered; };
    server.EndLoad();
    int high = 0, low = 0;
    std::sscanf(server.GetPortString().c_str(), ",%d,%d", &high, &low);
    const auto pump = [] { cvwire::Application().ProcessMessages(); };
    const double seconds = DriveClients(high * 256 + low, pump);
    // OnMSG follows the acknowledgement: the last ones may still be on their way.
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (delivered < kClients * kDeliveriesPerClient && Clock::now() < end) pump();
    return delivered == kClients * kDeliveriesPerClient ? seconds : -1;
}

double PlainServerSeconds() {
    PlainServer server;
    const double seconds = DriveClients(server.Port(), [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    return server.Delivered() == kClients * kDeliveriesPerClient ? seconds : -1;
}

void BM_MessageServerNextToPlainThreadPerConnection(benchmark::State& state) {
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const double o = MessageServerSeconds();
        const double p = PlainServerSeconds();
        if (o < 0 || p < 0) {
            state.SkipWithError("a delivery failed");
            return;
        }
        ours += o;
        plain += p;
    }
    const double deliveries = static_cast<double>(kClients * kDeliveriesPerClient) * static_cast<double>(state.iterations());
    state.counters["server_deliveries_per_s"] = deliveries / ours;
    state.counters["plain_deliveries_per_s"] = deliveries / plain;
    state.counters["ratio_to_plain"] = plain / ours;
}
BENCHMARK(BM_MessageServerNextToPlainThreadPerConnection)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
