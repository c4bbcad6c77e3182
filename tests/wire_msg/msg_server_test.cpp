// The message and stream servers end to end with their clients, and against
// raw clients that send what the clients never would.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "loopback_peer.h"
#include "protocols/msg_components.h"
#include "protocols/strm_components.h"
#include "server_test_support.h"

using namespace cvwire;

namespace {

// The 16-byte acknowledgement, "OK" padded with blanks, that a server sends after a complete
// delivery.
const std::string kAck = "OK              ";

// One OnMSG call as the handler saw it.
struct Delivery {
    TComponent* sender = nullptr;
    // True when the handler got a server object of the same class other than the listening one,
    // that is, a per-connection instance.
    bool senderIsAnInstance = false;
    std::thread::id thread;
    std::string from;
    std::string payload;
    // The stream's position when the handler was entered. Stays -1 for message deliveries, which
    // have no stream.
    std::int64_t streamPosition = -1;
};

// Collects the OnMSG calls of a server, whichever worker makes them.
struct Deliveries {
    // Add and Count lock because workers call OnMSG concurrently. Tests read list directly only
    // after PumpUntil has seen the expected count and no workers remain.
    std::mutex mutex;
    std::vector<Delivery> list;

    void Add(Delivery d) {
        std::lock_guard lock(mutex);
        list.push_back(std::move(d));
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return list.size();
    }
};

void Record(TCVMSGServ& server, Deliveries& deliveries) {
    // Both overloads capture server and deliveries by reference, so each must outlive the server's
    // last OnMSG call.
    server.OnMSG = [&](TComponent* sender, const std::string& from, const std::string& message) {
        deliveries.Add({sender, dynamic_cast<TCVMSGServ*>(sender) != nullptr && sender != &server,
                        std::this_thread::get_id(), from, message, -1});
    };
}

void Record(TCVStrmServ& server, Deliveries& deliveries) {
    server.OnMSG = [&](TComponent* sender, const std::string& from, TStream& stream) {
        // Position is taken before reading. The handler then reads Size() bytes, which captures
        // the whole stream only when that position is 0.
        Delivery d{sender, dynamic_cast<TCVStrmServ*>(sender) != nullptr && sender != &server,
                   std::this_thread::get_id(), from, "", stream.Position()};
        d.payload.resize(static_cast<std::size_t>(stream.Size()));
        stream.ReadBuffer(d.payload.data(), d.payload.size());
        deliveries.Add(std::move(d));
    };
}

// Sends raw bytes, half-closes when asked, and collects what comes back
// until the server closes or a whole acknowledgement is there.
struct RawOutcome {
    bool closed = false;
    std::string answer;
};

// The raw client runs on its own thread so this thread can pump the server's accepts. Reading
// stops after 16 bytes, on close, or after 10 seconds. closed is set only when recv returns 0 or
// an error.
RawOutcome SendRaw(int port, const std::string& bytes, bool halfClose) {
    RawOutcome outcome;
    std::atomic<bool> finished{false};
    std::thread client([&] {
        const int fd = ConnectToLoopback(port);
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // The half-close tells the server no more bytes will come, so a short delivery hits end of
        // stream inside a field instead of waiting for a time-out.
        if (halfClose) ::shutdown(fd, SHUT_WR);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (outcome.answer.size() < kAck.size() && std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char chunk[64];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                outcome.closed = true;
                break;
            }
            outcome.answer.append(chunk, static_cast<std::size_t>(n));
        }
        ::close(fd);
        finished = true;
    });
    // 15 seconds covers the client's 10-second read limit, so finished is normally set before the
    // join.
    PumpUntil([&] { return finished.load(); }, std::chrono::milliseconds(15000));
    client.join();
    return outcome;
}

}  // namespace

// Three deliveries, each over its own connection. The handler must get a per-connection instance
// and run on a worker, never on the pumping test thread.
TEST(MessageServer, DeliversToTheListeningServersHandlerOnTheWorkerAfterAcknowledging) {
    const struct {
        std::string from, message;
    } cases[] = {
        {"Bob", "Hi"},
        {"", ""},
        {"Bob", std::string(9999, 'x')},
    };
    Deliveries deliveries;
    TCVMSGServ server(nullptr);
    Record(server, deliveries);
    const int port = StartOnLoopback(server);
    for (const auto& c : cases) {
        TCVMsg client(nullptr);
        client.Host = "127.0.0.1";
        client.Port = port;
        client.TimeOut = 10000;
        client.FromName = c.from;
        EXPECT_EQ(client.PostIt(c.message), kAck);
    }
    // Waiting for the worker list to empty as well ensures every OnMSG call has returned before
    // list is read.
    ASSERT_TRUE(PumpUntil([&] { return deliveries.Count() == 3 && server.ThreadList->Count() == 0; }));
    for (std::size_t i = 0; i < 3; ++i) {
        const Delivery& d = deliveries.list[i];
        EXPECT_EQ(d.from, cases[i].from);
        EXPECT_EQ(d.payload, cases[i].message);
        EXPECT_TRUE(d.senderIsAnInstance);
        EXPECT_NE(d.thread, std::this_thread::get_id());
    }
}

// The client sends the whole stream, and the handler gets it at position 0, including the empty
// and the 300000-byte cases.
TEST(StreamServer, DeliversTheWholeStreamAtPositionZero) {
    const std::string big(300000, 'q');
    const std::string cases[] = {"abcde", "", big};
    Deliveries deliveries;
    TCVStrmServ server(nullptr);
    Record(server, deliveries);
    const int port = StartOnLoopback(server);
    for (const std::string& bytes : cases) {
        TCVStrm client(nullptr);
        client.Host = "127.0.0.1";
        client.Port = port;
        client.TimeOut = 10000;
        client.FromName = "Bob";
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), bytes.size());
        EXPECT_EQ(client.PostIt(stream), kAck);
    }
    ASSERT_TRUE(PumpUntil([&] { return deliveries.Count() == 3 && server.ThreadList->Count() == 0; }));
    for (std::size_t i = 0; i < 3; ++i) {
        const Delivery& d = deliveries.list[i];
        EXPECT_EQ(d.from, "Bob");
        EXPECT_EQ(d.payload, cases[i]);
        EXPECT_EQ(d.streamPosition, 0);
        EXPECT_TRUE(d.senderIsAnInstance);
    }
}

// Each case builds both servers but starts only the matching one. With MaxStreamSize at 1000,
// "1001" is refused. Unparseable fields are refused from the bytes alone, while half-closed cases
// end at end of stream inside a field. None may be acknowledged or delivered.
TEST(DeliveryServers, IncompleteOrMalformedDeliveriesAreClosedWithoutAcknowledgement) {
    const struct {
        const char* what;
        bool stream;
        std::string bytes;
        bool halfClose;
    } cases[] = {
        {"name length not a number", false, "00x3Bob0002Hi", false},
        {"text length not a number", false, "0003Bob 2Hi", false},
        {"closed inside the name", false, "0003Bo", true},
        {"closed inside the text length", false, "0003Bob00", true},
        {"closed inside the text", false, "0003Bob0005Hi", true},
        {"stream size not a number", true, "0003Bob   12 and 3", false},
        {"closed inside the size", true, "0003Bob    ", true},
        {"closed inside the stream", true, "0003Bob        10abcde", true},
        {"stream above MaxStreamSize", true, "0003Bob      1001", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Deliveries deliveries;
        TCVMSGServ messages(nullptr);
        TCVStrmServ streams(nullptr);
        Record(messages, deliveries);
        Record(streams, deliveries);
        streams.MaxStreamSize = 1000;
        // Both server kinds share TCVGeneralServer, so one reference serves both. The cast gives
        // the conditional a single type.
        TCVGeneralServer& server = c.stream ? static_cast<TCVGeneralServer&>(streams) : messages;
        const int port = StartOnLoopback(server);
        const RawOutcome outcome = SendRaw(port, c.bytes, c.halfClose);
        EXPECT_TRUE(outcome.closed);
        EXPECT_EQ(outcome.answer, "");
        EXPECT_TRUE(PumpUntil([&] { return server.ThreadList->Count() == 0; }));
        EXPECT_EQ(deliveries.Count(), 0u);
    }
}

// Announced size 5 bounds the read, so the trailing "XYZ" is never part of the delivered stream.
TEST(StreamServer, BytesBeyondTheAnnouncedSizeAreNotDelivered) {
    Deliveries deliveries;
    TCVStrmServ server(nullptr);
    Record(server, deliveries);
    const int port = StartOnLoopback(server);
    const RawOutcome outcome = SendRaw(port, "0003Bob         5abcdeXYZ", false);
    EXPECT_EQ(outcome.answer, kAck);
    ASSERT_TRUE(PumpUntil([&] { return deliveries.Count() == 1; }));
    EXPECT_EQ(deliveries.list[0].payload, "abcde");
}

// 5 of 10 announced bytes arrive and the client keeps the connection open. The 200 ms server
// time-out fails the read, nothing is delivered, and the stream's reserved bytes return to 0.
TEST(StreamServer, ACaptureThatFailsIsClosedWithoutAcknowledgement) {
    Deliveries deliveries;
    TCVStrmServ server(nullptr);
    Record(server, deliveries);
    server.TimeOut = 200;  // the client stalls after half its stream
    const int port = StartOnLoopback(server);
    const RawOutcome outcome = SendRaw(port, "0003Bob        10abcde", false);
    EXPECT_TRUE(outcome.closed);
    EXPECT_EQ(outcome.answer, "");
    EXPECT_TRUE(PumpUntil([&] { return server.ThreadList->Count() == 0; }));
    EXPECT_EQ(deliveries.Count(), 0u);
    EXPECT_EQ(server.PendingStreamBytes(), 0);
}

// PendingStreamBytes counts the announced sizes of streams still being received. The stalled 1000
// leave 500 of the 1500 budget. A second 1000-byte stream is closed unanswered, while a 400-byte
// one fits, since 1000 + 400 = 1400. After the stall closes, a 1000-byte stream passes.
TEST(StreamServer, StalledStreamsBoundWhatTheWholeServerTakesOn) {
    Deliveries deliveries;
    TCVStrmServ server(nullptr);
    Record(server, deliveries);
    server.MaxStreamSize = 1000;
    server.MaxPendingStreamBytes = 1500;
    const int port = StartOnLoopback(server);
    // Announces 1000 bytes and stalls after five.
    const int stalled = ConnectToLoopback(port);
    const std::string start = "0003Bob      1000abcde";
    ::send(stalled, start.data(), start.size(), MSG_NOSIGNAL);
    // Waits until the stalled stream's announced size is counted, so the sends that follow see it
    // reserved.
    ASSERT_TRUE(PumpUntil([&] { return server.PendingStreamBytes() == 1000; }));

    const RawOutcome beyond = SendRaw(port, "0003Eve      1000" + std::string(1000, 'e'), false);
    EXPECT_TRUE(beyond.closed);
    EXPECT_EQ(beyond.answer, "");
    const RawOutcome within = SendRaw(port, "0003Amy       400" + std::string(400, 'a'), false);
    EXPECT_EQ(within.answer, kAck);

    // The stalled client gives up: its share is free again.
    ::close(stalled);
    ASSERT_TRUE(PumpUntil([&] { return server.PendingStreamBytes() == 0; }));
    const RawOutcome after = SendRaw(port, "0003Eve      1000" + std::string(1000, 'e'), false);
    EXPECT_EQ(after.answer, kAck);
    ASSERT_TRUE(PumpUntil([&] { return deliveries.Count() == 2; }));
    // Eve's first attempt was refused, so only Amy's and Eve's later delivery are in the list, in
    // that order.
    EXPECT_EQ(deliveries.list[0].from, "Amy");
    EXPECT_EQ(deliveries.list[1].from, "Eve");
}
