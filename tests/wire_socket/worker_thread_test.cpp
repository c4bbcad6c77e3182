// A connection made on the main thread and served on a worker thread, the way
// a server hands out its accepted connections.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "loopback_peer.h"
#include "rtl/application.h"
#include "rtl/thread.h"
#include "socket/raraduder.h"

using namespace cvwire;
using namespace std::chrono_literals;

namespace {

class ServeThread : public TThread {
public:
    explicit ServeThread(TRaraduder* connection) : connection_(connection) {}

    std::string firstLine;
    std::string abortText;
    std::atomic<bool> waitingForSecondLine{false};

protected:
    void Execute() override {
        firstLine = connection_->ReadLn();
        connection_->Writeln("bye");
        waitingForSecondLine = true;
        try {
            connection_->ReadLn();
        } catch (const EAbortError& error) {
            abortText = error.Message();
        }
        // The connection is freed on the thread that served it.
        delete connection_;
    }

private:
    TRaraduder* connection_;
};

void PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = 2s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done() && std::chrono::steady_clock::now() < end) Application().ProcessMessages();
}

}  // namespace

TEST(WorkerThread, ServesAConnectionWhoseWindowBelongsToTheMainThread) {
    TRaraduder listener(nullptr);
    listener.BindAddress = "127.0.0.1";
    listener.Listen(true);
    int high = 0, low = 0;
    ASSERT_EQ(std::sscanf(listener.GetPortString().c_str(), ",%d,%d", &high, &low), 2);
    PeerConnection client(ConnectToLoopback(high * 256 + low));
    const std::uint16_t accepted = listener.Accept();

    // Hand the accepted socket to a fresh component made on this thread.
    auto* connection = new TRaraduder(nullptr);
    connection->TimeOut = 5000;
    connection->Close(connection->Socket);
    connection->Socket = accepted;
    connection->Connected = true;
    winsock::AsyncSelect(accepted, connection->WindowHandle, WM_SOCKETEVENT, TRaraduder::kNotificationSet);

    ServeThread worker(connection);
    worker.Start();
    client.Send("hello\r\n");
    EXPECT_EQ(client.ReadAtLeast(5), "bye\r\n");
    PumpUntil([&] { return worker.waitingForSecondLine.load(); });
    connection->Cancel();
    worker.WaitFor();
    // Whatever was still queued for the freed connection's windows is dropped.
    PumpUntil([] { return false; }, 20ms);

    EXPECT_EQ(worker.firstLine, "hello\r\n");
    EXPECT_EQ(worker.abortText, "Socket-readln abgebrochen");
    EXPECT_EQ(TRaraduder::WinsockUsers(), 1);
}
