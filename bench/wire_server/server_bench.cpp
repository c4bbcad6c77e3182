// Deliveries per second of the message server next to a plain
// thread-per-connection server written with POSIX sockets, the same clients
// driving both.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "delivery_servers.h"
#include "rtl/application.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClients = 8;
constexpr int kDeliveriesPerClient = 250;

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

double MessageServerSeconds() {
    std::atomic<int> delivered{0};
    cvwire::TCVMSGServ server(nullptr);
    server.OnMSG = [&](cvwire::TComponent*, const std::string&, const std::string&) { ++delivered; };
    const int port = StartOnLoopback(server);
    const auto pump = [] { cvwire::Application().ProcessMessages(); };
    const double seconds = DriveClients(port, pump);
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
