// Connections accepted on the main thread and served on worker threads that
// own them, while the main thread no longer pumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <memory>
#include <vector>

#include "deadline.h"
#include "loopback_peer.h"
#include "rtl/thread.h"
#include "socket/raraduder.h"

using namespace cvwire;

namespace {

// Serves one connection: reads a line, answers, then waits for the client to close.
class ServeThread : public TThread {
public:
    explicit ServeThread(TRaraduder* connection) : connection_(connection) {}

    std::string firstLine;
    std::string lastLine = "(none)";
    std::string error;
    int disconnects = 0;
    bool sawClose = false;
    std::atomic<bool> waitingForTheEnd{false};

protected:
    void Execute() override {
        connection_->MoveToCurrentThread();
        connection_->ReportLevel = 8;  // status texts are written on this thread alone
        connection_->OnDisconnect = [this](TComponent*) { ++disconnects; };
        try {
            firstLine = connection_->ReadLn();
            connection_->Writeln("bye");
            waitingForTheEnd = true;
            lastLine = connection_->ReadLn();
            sawClose = PumpUntil([this] { return !connection_->Connected; }, std::chrono::milliseconds(10000));
        } catch (const std::exception& e) {
            error = e.what();
        }
        delete connection_;
    }

private:
    TRaraduder* connection_;
};

// Accepts one connection on the listener and hands it to a new component made
// on this thread, as a server does before the component moves to its worker.
TRaraduder* AcceptInto(TRaraduder& listener) {
    CancelAfter deadline(listener, 10000);
    listener.WaitDone = false;
    const std::uint16_t accepted = listener.Accept();
    auto* connection = new TRaraduder(nullptr);
    connection->TimeOut = 10000;
    connection->Close(connection->Socket);
    connection->Socket = accepted;
    connection->Connected = true;
    winsock::AsyncSelect(accepted, connection->WindowHandle, WM_SOCKETEVENT, TRaraduder::kNotificationSet);
    return connection;
}

int ListeningPort(TRaraduder& listener) {
    int high = -1, low = -1;
    std::sscanf(listener.GetPortString().c_str(), ",%d,%d", &high, &low);
    return high * 256 + low;
}

}  // namespace

TEST(WorkerThread, HundredConnectionsServedInParallelWithoutTheMainThreadPumping) {
    constexpr int kConnections = 100;
    TRaraduder listener(nullptr);
    listener.BindAddress = "127.0.0.1";
    listener.Listen(true);
    // A hundred clients connect at once: with the usual backlog of one their
    // handshakes would back off for many seconds.
    winsock::Listen(listener.Socket, kConnections);
    const int port = ListeningPort(listener);

    std::vector<std::string> replies(kConnections);
    std::vector<std::thread> clients;
    for (int i = 0; i < kConnections; ++i) {
        clients.emplace_back([&, i] {
            PeerConnection client(ConnectToLoopback(port));
            client.Send("hello " + std::to_string(i) + "\r\n");
            replies[i] = client.ReadAtLeast(5, 10000);
        });
    }
    std::vector<std::unique_ptr<ServeThread>> workers;
    for (int i = 0; i < kConnections; ++i) {
        workers.push_back(std::make_unique<ServeThread>(AcceptInto(listener)));
        workers.back()->Start();
    }
    // From here on this thread does not pump.
    for (std::thread& c : clients) c.join();
    for (auto& w : workers) w->WaitFor();

    std::vector<std::string> firstLines;
    for (auto& w : workers) {
        EXPECT_EQ(w->error, "");
        EXPECT_EQ(w->lastLine, "") << "the client's close ends the read";
        EXPECT_TRUE(w->sawClose);
        EXPECT_EQ(w->disconnects, 1);
        firstLines.push_back(w->firstLine);
    }
    for (int i = 0; i < kConnections; ++i) {
        EXPECT_EQ(replies[i], "bye\r\n") << i;
        EXPECT_NE(std::find(firstLines.begin(), firstLines.end(), "hello " + std::to_string(i) + "\r\n"),
                  firstLines.end())
            << i;
    }
    EXPECT_EQ(TRaraduder::WinsockUsers(), 1);
}

TEST(WorkerThread, CancelFromTheMainThreadEndsTheWorkersWait) {
    TRaraduder listener(nullptr);
    listener.BindAddress = "127.0.0.1";
    listener.Listen(true);
    PeerConnection client(ConnectToLoopback(ListeningPort(listener)));
    TRaraduder* connection = AcceptInto(listener);
    connection->TimeOut = 0;  // only the Cancel can end the second read
    ServeThread worker(connection);
    worker.Start();
    client.Send("hello\r\n");
    EXPECT_EQ(client.ReadAtLeast(5, 10000), "bye\r\n");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!worker.waitingForTheEnd && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    connection->Cancel();
    worker.WaitFor();
    EXPECT_EQ(worker.error, "Socket-readln abgebrochen");
}
