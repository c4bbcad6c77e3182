// A hundred clients deliver at once, ten messages each, to one server.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "protocols/msg_components.h"
#include "server_test_support.h"

using namespace cvwire;

// Starts 100 client threads that each post 10 numbered messages to one message server. It then
// checks three things: every post got the exact acknowledgement, each of the 1000 "client
// i/delivery j" keys arrived once, and thread and descriptor counts went back to where they
// started.
TEST(DeliveryLoad, HundredClientsTenDeliveriesEachExactlyOnceAndNothingLeftBehind) {
    constexpr int kClients = 100;
    constexpr int kDeliveries = 10;
    // Taken before the server exists, so any thread or socket it leaves open shows up in the
    // checks at the end.
    const Resources before = ResourcesNow();
    std::mutex mutex;
    // A duplicate delivery raises a count above 1 and a lost one leaves its key missing. The mutex
    // is needed because OnMSG runs on the server's workers.
    std::map<std::string, int> received;
    std::atomic<int> acknowledged{0};
    std::atomic<int> clientsDone{0};
    {
        // Scoped so the server is destroyed before acknowledged, received and the resource counts
        // are checked.
        TCVMSGServ server(nullptr);
        server.OnMSG = [&](TComponent*, const std::string& from, const std::string& message) {
            std::lock_guard lock(mutex);
            ++received[from + "/" + message];
        };
        server.TimeOut = 30000;
        const int port = StartOnLoopback(server);
        std::vector<std::thread> clients;
        for (int i = 0; i < kClients; ++i) {
            clients.emplace_back([&, i] {
                TCVMsg client(nullptr);
                client.Host = "127.0.0.1";
                client.Port = port;
                client.TimeOut = 30000;
                client.FromName = "client " + std::to_string(i);
                for (int j = 0; j < kDeliveries; ++j) {
                    try {
                        // Only a reply that equals the 16-byte acknowledgement is counted. Any
                        // other reply just lowers the final total.
                        if (client.PostIt("delivery " + std::to_string(j)) == "OK              ") ++acknowledged;
                    } catch (const std::exception& e) {
                        ADD_FAILURE() << client.FromName << ": " << e.what();
                    }
                }
                ++clientsDone;
            });
        }
        // The server's accepts need this thread's pump.
        EXPECT_TRUE(PumpUntil([&] { return clientsDone == kClients; }, std::chrono::milliseconds(240000)));
        for (std::thread& c : clients) c.join();
        // Waits until no worker remains, so no OnMSG call can still be touching received when it
        // is read.
        EXPECT_TRUE(PumpUntil([&] { return server.ThreadList->Count() == 0; }, std::chrono::milliseconds(30000)));
    }
    EXPECT_EQ(acknowledged, kClients * kDeliveries);
    EXPECT_EQ(received.size(), static_cast<std::size_t>(kClients * kDeliveries));
    for (const auto& [delivery, count] : received) EXPECT_EQ(count, 1) << delivery;
    EXPECT_TRUE(ThreadsBackTo(before.threads));
    EXPECT_EQ(DescriptorCount(), before.descriptors);
}
