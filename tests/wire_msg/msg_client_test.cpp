// The message and stream clients against a scripted loopback server that
// records the exact bytes and answers what the case asks for.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "loopback_peer.h"
#include "protocols/msg_components.h"
#include "protocols/strm_components.h"

using namespace cvwire;

namespace {

// "OK" padded with blanks to 16 bytes. The scripted server sends it by default and the clients
// return it as their reply.
const std::string kAck = "OK              ";

// What the scripted server does and saw: it reads the delivery, waits for
// the go (if any), answers, and notes whether the client closed afterwards.
struct Exchange {
    // How many bytes the server waits for before answering. Set to the full wire image so received
    // can be compared whole.
    std::size_t expect = 0;
    std::string answer = kAck;
    bool closeAfterAnswer = false;
    // When set, the server holds its answer until the flag turns true or 10 seconds pass.
    std::atomic<bool>* go = nullptr;
    std::string received;
    bool clientClosed = false;
    // True only if the flag was already set when the wait ended, so a flag raised too late reads
    // as false.
    bool wentBeforeAnswer = false;
};

// Runs post against the scripted server; returns what it saw once it is done.
template <typename Post>
Exchange Against(Exchange exchange, Post post) {
    {
        // The handler fills exchange while post runs on this thread. Exchange is returned only
        // after the block that owns peer has ended.
        LoopbackPeer peer([&](PeerConnection& c) {
            exchange.received = c.ReadAtLeast(exchange.expect, 10000);
            if (exchange.go != nullptr) {
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!*exchange.go && std::chrono::steady_clock::now() < end) PeerConnection::Pause(1);
                exchange.wentBeforeAnswer = *exchange.go;
            }
            // An empty answer sends nothing. With closeAfterAnswer, the client then sees the
            // connection close with no reply.
            if (!exchange.answer.empty()) c.Send(exchange.answer);
            if (exchange.closeAfterAnswer) c.Close();
            // Holds only if the client sends nothing more after the answer and closes within 10
            // seconds.
            exchange.clientClosed = c.ReadUntilClosed(10000).empty();
        });
        post(peer.Port());
    }
    return exchange;
}

// Works for both TCVMsg and TCVStrm, since each exposes Host, Port and TimeOut. The 10-second
// time-out keeps a stuck case from hanging.
template <typename Client>
void Aim(Client& client, int port) {
    client.Host = "127.0.0.1";
    client.Port = port;
    client.TimeOut = 10000;
}

// A stream that claims a size it never holds.
class HugeStream : public TStream {
public:
    std::size_t Read(void*, std::size_t) override { return 0; }
    std::size_t Write(const void*, std::size_t) override { return 0; }
    std::int64_t Seek(std::int64_t, int) override { return 0; }
    // Reports 2147483648 bytes, one past the largest int32, while Read and Write move nothing.
    // Only the size check can react to it.
    std::int64_t Size() override { return std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1; }
};

// The returned stream's position is at the end of the written bytes. The stream test depends on
// the client sending from the start anyway.
TMemoryStream StreamOf(const std::string& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), bytes.size());
    return stream;
}

}  // namespace

// Each field is a four-digit decimal byte count followed by the bytes, name first: "Bob" gives
// "0003Bob" and "Hi" gives "0002Hi". 9999 is the largest count four digits can carry.
TEST(MessageClient, SendsCountedNameAndTextAndReturnsTheAcknowledgement) {
    const struct {
        std::string from, message, wire;
    } cases[] = {
        {"Bob", "Hi", "0003Bob0002Hi"},
        {"", "", "00000000"},
        {"Jörg", "Grüße", "0005Jörg0007Grüße"},  // lengths count bytes
        {"Bob", std::string(9999, 'x'), "0003Bob9999" + std::string(9999, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire.substr(0, 20));
        Exchange exchange;
        exchange.expect = c.wire.size();
        std::string reply;
        exchange = Against(exchange, [&](int port) {
            TCVMsg client(nullptr);
            Aim(client, port);
            client.FromName = c.from;
            reply = client.PostIt(c.message);
            // After reading the acknowledgement, the client has disconnected by itself.
            EXPECT_FALSE(client.Connected);
        });
        EXPECT_EQ(reply, kAck);
        EXPECT_EQ(exchange.received, c.wire);
        EXPECT_TRUE(exchange.clientClosed);
    }
}

// After the counted name, the size is right-aligned in a 10-character blank-padded field. 5
// becomes nine blanks and "5", and 200000 becomes four blanks and "200000".
TEST(StreamClient, SendsNameAndBlankPaddedSizeThenTheBytes) {
    const std::string big(200000, 'z');
    const struct {
        std::string bytes, wire;
    } cases[] = {
        {"abcde", "0003Bob         5abcde"},
        {"", "0003Bob         0"},
        {big, "0003Bob    200000" + big},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire.substr(0, 20));
        Exchange exchange;
        exchange.expect = c.wire.size();
        std::string reply;
        std::int64_t bytesTotal = -1;
        exchange = Against(exchange, [&](int port) {
            TCVStrm client(nullptr);
            Aim(client, port);
            client.FromName = "Bob";
            TMemoryStream stream = StreamOf(c.bytes);
            stream.SetPosition(stream.Size());  // sent from the start whatever the position
            reply = client.PostIt(stream);
            bytesTotal = client.BytesTotal;
        });
        EXPECT_EQ(reply, kAck);
        EXPECT_EQ(exchange.received, c.wire);
        // BytesTotal counts the payload only, not the name or size fields.
        EXPECT_EQ(bytesTotal, static_cast<std::int64_t>(c.bytes.size()));
        EXPECT_TRUE(exchange.clientClosed);
    }
}

// The server answers only after OnMessageSent sets sent. If the event fired after the reply
// instead, the server would wait out its 10 seconds and wentBeforeAnswer would stay false.
TEST(MessageClient, OnMessageSentComesAfterThePayloadAndBeforeTheAcknowledgement) {
    std::atomic<bool> sent{false};
    Exchange exchange;
    exchange.expect = 13;
    exchange.go = &sent;
    exchange = Against(exchange, [&](int port) {
        TCVMsg client(nullptr);
        Aim(client, port);
        client.FromName = "Bob";
        client.OnMessageSent = [&](TComponent*) { sent = true; };
        EXPECT_EQ(client.PostIt("Hi"), kAck);
    });
    EXPECT_EQ(exchange.received, "0003Bob0002Hi");
    EXPECT_TRUE(exchange.wentBeforeAnswer) << "the server answered only after OnMessageSent";
}

// An arbitrary answer comes back unchanged. A close with no answer gives an empty string. A longer
// answer is cut to its first 16 bytes.
TEST(MessageClient, ReturnsWhateverTheServerAnswersUnjudged) {
    const struct {
        std::string answer, expected;
    } cases[] = {
        {"NOPE", "NOPE"},
        {"", ""},  // closed without answering
        {"OK              and more", kAck},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Exchange exchange;
        exchange.expect = 13;
        exchange.answer = c.answer;
        exchange.closeAfterAnswer = true;
        std::string reply = "(none)";
        Against(exchange, [&](int port) {
            TCVMsg client(nullptr);
            Aim(client, port);
            client.FromName = "Bob";
            reply = client.PostIt("Hi");
        });
        EXPECT_EQ(reply, c.expected);
    }
}

// A 10000-byte name or text does not fit the four-digit field, a NUL is refused in names and text,
// and a stream over 2 GiB gets its own error. Each is raised before any socket reaches the
// listener.
TEST(DeliveryClients, RefuseWhatTheirLengthFieldsCannotCarryBeforeConnecting) {
    const std::string tooLong(10000, 'a');
    const std::string withNul("a\0b", 3);
    const struct {
        const char* what;
        std::function<std::string(int port)> post;
        std::string error;
    } cases[] = {
        {"long name", [&](int port) { TCVMsg m(nullptr); Aim(m, port); m.FromName = tooLong; return m.PostIt("Hi"); },
         "Ungültige Nachricht"},
        {"long text", [&](int port) { TCVMsg m(nullptr); Aim(m, port); return m.PostIt(tooLong); }, "Ungültige Nachricht"},
        {"NUL in text", [&](int port) { TCVMsg m(nullptr); Aim(m, port); return m.PostIt(withNul); }, "Ungültige Nachricht"},
        {"NUL in name", [&](int port) { TCVMsg m(nullptr); Aim(m, port); m.FromName = withNul; return m.PostIt("Hi"); },
         "Ungültige Nachricht"},
        {"NUL in the stream's name",
         [&](int port) { TCVStrm s(nullptr); Aim(s, port); s.FromName = withNul; TMemoryStream e; return s.PostIt(e); },
         "Ungültige Nachricht"},
        {"stream over 2 GiB", [&](int port) { TCVStrm s(nullptr); Aim(s, port); HugeStream h; return s.PostIt(h); },
         "Ungültiger Stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackPeer listener(nullptr);
        try {
            c.post(listener.Port());
            ADD_FAILURE() << "nothing raised";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.error);
        }
        // With a zero time-out, poll returns 0 only when no connection is waiting on the listening
        // socket.
        pollfd p{listener.Listener(), POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 0), 0) << "no connection was made";
    }
}

// The server never answers. One case ends through a 200 ms time-out and the other through Abort
// with no time-out. Both must raise the same EAbortError, leave the client disconnected and close
// the socket, and only the time-out case sets TimedOut.
TEST(DeliveryClients, AbortAndTimeOutEndTheWaitForTheAcknowledgementAndDisconnect) {
    const struct {
        const char* what;
        int timeOutMs;
        bool abortFromAnotherThread;
    } cases[] = {
        {"time-out", 200, false},
        {"Abort from another thread", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> never{false};
        Exchange exchange;
        exchange.expect = 13;
        exchange.go = &never;  // the server holds its answer back
        std::string error;
        bool timedOut = false;
        bool connected = true;
        std::thread aborter;
        exchange = Against(exchange, [&](int port) {
            TCVMsg client(nullptr);
            Aim(client, port);
            client.TimeOut = c.timeOutMs;
            client.FromName = "Bob";
            client.OnMessageSent = [&](TComponent*) {
                // OnMessageSent runs inside PostIt, so Abort comes from a second thread while
                // PostIt waits for the acknowledgement.
                if (c.abortFromAnotherThread) aborter = std::thread([&client] { client.Abort(); });
            };
            try {
                client.PostIt("Hi");
            } catch (const EAbortError& e) {
                error = e.Message();
            }
            if (aborter.joinable()) aborter.join();
            timedOut = client.TimedOut;
            connected = client.Connected;
            // Releases the server's wait, so its handler can reach ReadUntilClosed well before its
            // 10-second limits run out.
            never = true;
        });
        EXPECT_EQ(error, "Socket-send abgebrochen");
        EXPECT_EQ(timedOut, c.timeOutMs > 0);
        EXPECT_FALSE(connected);
        EXPECT_TRUE(exchange.clientClosed);
    }
}
