/*
 * Tests TRaraduder, the socket component, in several areas: its error-text table, the shared
 * socket layer started and stopped by the count of components, and status filtering. They also
 * cover blocking Read, ReadLn, Write, Transaction, the capture calls, Connect, Listen and Accept,
 * run against scripted loopback peers or the CTest echo fixture. Connected builds a component
 * already connected to a scripted LoopbackPeer, and CancelAfter bounds waits that could otherwise
 * hang. PumpUntil and Application().ProcessMessages deliver queued socket notifications so that
 * event counts can be checked. Timed cases lower TimeOut only after connecting, and cancellations
 * come from a TThreadTimer handler that runs while an operation waits.
 */
#include "socket/raraduder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "deadline.h"
#include "fixture_state.h"
#include "loopback_peer.h"
#include "message_of.h"
#include "rtl/application.h"
#include "rtl/range_error.h"
#include "temp_folder.h"

using namespace cvwire;
using namespace std::chrono_literals;

namespace {

// A component connected to a scripted loopback peer.
struct Connected {
    // The initializer starts the peer before the body connects. peer is declared before socket, so
    // it exists when Connect runs and is destroyed after the socket.
    explicit Connected(LoopbackPeer::Script script) : peer(std::move(script)) {
        socket.Host = "127.0.0.1";
        socket.Port = peer.Port();
        socket.TimeOut = 5000;
        socket.Connect();
    }
    LoopbackPeer peer;
    TRaraduder socket{nullptr};
};

// A path in a folder of this process's own, removed at exit.
std::string TempPath(const std::string& name) {
    // A function-local static makes the folder once on first use and removes it at exit, so every
    // test shares one folder.
    static const TempFolder folder;
    return folder.File(name);
}

// The port of the echo server that the CTest fixture started (0 when absent).
int EchoPort() { return FixturePort("CVWIRE_ECHO_STATE"); }

}  // namespace

TEST(SocketErrorTable, SocketErrorStrFormatsKnownUnknownAndZero) {
    TRaraduder socket(nullptr);
    const struct {
        std::uint16_t code;
        const char* text;
    } cases[] = {
        {10061, "10061:Connection refused"},
        {10004, "10004:Interrupted system call"},  // the first row
        {11001, "11001:Host not found"},
        {11004, "11004:Valid name, no data record of requested type"},  // the last row matched
        {12345, "Unbekannte Fehlernummer 12345"},
        {0, ""},
    };
    for (const auto& c : cases) {
        // The message starts non-empty to show that SocketErrorStr overwrites it in every case. A
        // known code becomes "code:text", an unknown code gets the unknown-number text, and code 0
        // leaves it empty.
        std::string message = "previous";
        socket.SocketErrorStr(c.code, message);
        EXPECT_EQ(message, c.text) << c.code;
    }
}

TEST(SocketErrorTable, SetWsaErrorFillsTheTextAndRaisesNothing) {
    TRaraduder socket(nullptr);
    std::uint16_t seenCode = 0;
    std::string seenText;
    socket.OnError = [&](TComponent*, std::uint16_t code, const std::string& text) {
        seenCode = code;
        seenText = text;
    };
    // An empty text asks for the table's text. The handler receives the formatted text, and the
    // code is kept both on the component and as the layer's last error, without an exception.
    socket.SetWSAError(10060, "");
    EXPECT_EQ(seenCode, 10060);
    EXPECT_EQ(seenText, "10060:Connection timed out");
    EXPECT_EQ(socket.GetLastErrorNo(), 10060);
    EXPECT_EQ(winsock::GetLastError(), 10060);
}

TEST(SocketLayerLifetime, FirstComponentFillsWsaInfoAndLastShutsTheLayerDown) {
    // WinsockUsers counts live components. The first component starts the layer, and the layer
    // stops when the count returns to zero.
    ASSERT_EQ(TRaraduder::WinsockUsers(), 0);
    auto first = std::make_unique<TRaraduder>(nullptr);
    auto second = std::make_unique<TRaraduder>(nullptr);
    EXPECT_EQ(TRaraduder::WinsockUsers(), 2);
    // Only the component that started the layer gets the six WSAInfo lines; the second component's
    // list stays empty.
    ASSERT_EQ(first->WSAInfo.Count(), 6);
    EXPECT_EQ(first->WSAInfo[0], "Version= 1.1");
    EXPECT_EQ(first->WSAInfo[5].rfind("Max Upd Pack.-Größe= ", 0), 0u);
    EXPECT_EQ(second->WSAInfo.Count(), 0);
    first.reset();
    // After the first component goes, the layer still hands out sockets. After the second goes,
    // socket creation fails with WSANOTINITIALISED.
    EXPECT_EQ(winsock::Socket() >= 0, true) << "the layer still runs for the second component";
    second.reset();
    EXPECT_EQ(TRaraduder::WinsockUsers(), 0);
    EXPECT_EQ(winsock::Socket(), winsock::INVALID_SOCKET);
    EXPECT_EQ(winsock::GetLastError(), winsock::WSANOTINITIALISED);
}

TEST(SocketLayerLifetime, DesignModeComponentStartsNoSocketLayer) {
    TComponent form(nullptr);
    form.SetDesigning(true);
    // A component whose owner is designing skips the layer entirely: it gets no socket and adds no
    // user.
    auto* socket = new TRaraduder(&form);
    EXPECT_EQ(socket->Socket, TRaraduder::kNoSocket);
    EXPECT_EQ(TRaraduder::WinsockUsers(), 0);
}

TEST(StatusMessages, ReportLevelFiltersAndStatusKeepsTheLastPassed) {
    TRaraduder socket(nullptr);
    std::vector<std::string> seen;
    socket.OnStatus = [&](TComponent*, const std::string& text) { seen.push_back(text); };
    socket.Cancel();
    EXPECT_TRUE(seen.empty()) << "level 8 is filtered at the default level 1";
    socket.ReportLevel = 8;
    socket.Cancel();
    // A status handler that throws does not let the exception escape Abort. seen still holds only
    // the text from the second Cancel, the one that passed level 8.
    socket.OnStatus = [&](TComponent*, const std::string&) { throw std::runtime_error("display broke"); };
    EXPECT_NO_THROW(socket.Abort());
    EXPECT_EQ(seen, std::vector<std::string>{"Beim Abbrechen"});
    EXPECT_EQ(socket.Status, "Beim Abbrechen");
}

TEST(EchoServer, TransactionAndLinesRoundTrip) {
    ASSERT_NE(EchoPort(), 0) << "the echo server fixture did not run";
    TRaraduder socket(nullptr);
    int connects = 0;
    int disconnects = 0;
    socket.OnConnect = [&](TComponent*) { ++connects; };
    socket.OnDisconnect = [&](TComponent*) { ++disconnects; };
    socket.Host = "127.0.0.1";
    socket.Port = EchoPort();
    socket.TimeOut = 5000;
    // Two rounds on one component show that Connect works again after Disconnect, and that each
    // round fires one connect event and one disconnect event.
    for (int round = 0; round < 2; ++round) {
        socket.Connect();
        EXPECT_TRUE(socket.Connected);
        // Transaction sends the text with CR LF added and returns the echoed reply with its line
        // end. ReplyNumber is taken from the reply's leading digits.
        EXPECT_EQ(socket.Transaction("220 hello there"), "220 hello there\r\n");
        EXPECT_EQ(socket.ReplyNumber, 220);
        socket.Write("abc");
        // Write adds no line end and Writeln adds CR LF, so the echo returns both pieces as one
        // line.
        socket.Writeln("def");
        EXPECT_EQ(socket.ReadLn(), "abcdef\r\n");
        socket.Disconnect();
        EXPECT_FALSE(socket.Connected);
    }
    EXPECT_EQ(connects, 2);
    EXPECT_EQ(disconnects, 2);
}

TEST(EchoServer, FilesAndStreamsRoundTrip) {
    ASSERT_NE(EchoPort(), 0);
    const std::string source = TempPath("source");
    std::string content;
    for (int i = 0; i < 200000; ++i) content.push_back(static_cast<char>('a' + i % 26));
    TempFolder::Write(source, content);

    TRaraduder socket(nullptr);
    socket.Host = "127.0.0.1";
    socket.Port = EchoPort();
    socket.TimeOut = 5000;
    socket.Connect();
    // CancelAfter ends any wait still running after ten seconds, so a stalled echo fails the test
    // instead of hanging it.
    CancelAfter deadline(socket, 10000);
    TMemoryStream stream;
    stream.WriteBuffer(content.data(), 1000);
    socket.SendStream(stream);
    EXPECT_EQ(socket.BytesSent, 1000);
    EXPECT_EQ(socket.BytesTotal, 1000);
    EXPECT_EQ(socket.Read(1000), content.substr(0, 1000));
    socket.SendFile(source);
    EXPECT_EQ(socket.BytesSent, 1000 + 200000) << "SendFile does not reset the count";

    // The echo keeps the connection until we stop; collect with a byte limit.
    TMemoryStream captured;
    // The echo never closes, so the 200000-byte limit is what ends this capture.
    socket.CaptureStream(captured, 200000);
    EXPECT_EQ(captured.Size(), 200000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(captured.Memory()), 200000), content);
    std::remove(source.c_str());
}

TEST(ReadLn, LineSplitOverArrivalsIsReturnedWhole) {
    Connected c([](PeerConnection& peer) {
        // The pieces split the line inside the text and between CR and LF. ReadLn must keep
        // reading until LF and keep the rest for the next call.
        for (const char* part : {"hel", "lo wo", "rld\r", "\nnext\r\n"}) {
            peer.Send(part);
            peer.Pause(20);
        }
        peer.ReadUntilClosed();
    });
    EXPECT_EQ(c.socket.ReadLn(), "hello world\r\n");
    EXPECT_EQ(c.socket.ReadLn(), "next\r\n");
}

TEST(ReadLn, LeavesTheRestInTheSocket) {
    Connected c([](PeerConnection& peer) {
        // The pause lets OnDataReady be set before the data arrives, so at least one read
        // notification is counted.
        peer.Pause(20);
        peer.Send("abc\r\ndef");
        peer.ReadUntilClosed();
    });
    int readNotifications = 0;
    c.socket.OnDataReady = [&](TComponent*) { ++readNotifications; };
    EXPECT_EQ(c.socket.ReadLn(), "abc\r\n");
    // Read(3) returns the bytes that ReadLn left after the line end.
    EXPECT_EQ(c.socket.Read(3), "def");
    EXPECT_GE(readNotifications, 1);
}

TEST(ReadLn, PeerCloseWithUnreadDataKeepsItReadableAndClosesOnceItIsRead) {
    std::atomic<bool> peerClosed{false};
    Connected c([&](PeerConnection& peer) {
        peer.Send("first\nsecond\n");
        peer.Close();
        peerClosed = true;
    });
    int disconnects = 0;
    int reads = 0;
    c.socket.OnDisconnect = [&](TComponent*) { ++disconnects; };
    c.socket.OnDataReady = [&](TComponent*) { ++reads; };
    // Let the peer's close be seen while its data is still pending.
    ASSERT_TRUE(PumpUntil([&] { return peerClosed && reads > 0; }));
    // Extra message passes give a pending close notification its chance to run. The component must
    // still count as connected while unread data remains.
    for (int i = 0; i < 20; ++i) Application().ProcessMessages();
    EXPECT_TRUE(c.socket.Connected);
    EXPECT_EQ(c.socket.ReadLn(), "first\n");
    EXPECT_EQ(c.socket.ReadLn(), "second\n");
    EXPECT_TRUE(PumpUntil([&] { return !c.socket.Connected; })) << "the close comes once nothing is left";
    for (int i = 0; i < 20; ++i) Application().ProcessMessages();
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(c.socket.ReadLn(), "") << "the end of the connection reads as an empty line";
}

TEST(Read, WaitsForTheCountWithoutSpinningAndEndsOnPeerClose) {
    const struct {
        const char* name;
        std::vector<std::string> parts;
        bool closeAfter;
        const char* expected;
    } cases[] = {
        {"count arrives in two parts", {"abcd", "efghijklmnop"}, false, "abcdefghijklmnop"},
        {"peer closes after fewer bytes", {"abcd"}, true, "abcd"},
        {"peer closes having sent nothing", {}, true, ""},
    };
    for (const auto& k : cases) {
        Connected c([&](PeerConnection& peer) {
            for (const std::string& part : k.parts) {
                peer.Send(part);
                peer.Pause(150);
            }
            if (k.closeAfter)
                peer.Close();
            else
                peer.ReadUntilClosed();
        });
        int reads = 0;
        c.socket.OnDataReady = [&](TComponent*) { ++reads; };
        // CancelAfter, with its default delay, ends a stuck Read. deadline.fired staying false
        // shows that each case ended on its own.
        CancelAfter deadline(c.socket);
        // Read(16) returns once sixteen bytes are in, or whatever has come, including nothing,
        // when the peer closes. With two parts, the bound below allows 2*2 + 2 = 6 read
        // notifications.
        EXPECT_EQ(c.socket.Read(16), k.expected) << k.name;
        EXPECT_FALSE(deadline.fired) << k.name;
        // A spinning wait sees a read notification on every pass.
        EXPECT_LE(reads, 2 * static_cast<int>(k.parts.size()) + 2) << k.name;
    }
}

TEST(ReadLn, LineLongerThanTheBufferIsARangeError) {
    Connected c([](PeerConnection& peer) {
        // 70000 bytes with no line end exceed the component's line buffer, so ReadLn raises
        // ERangeError instead of returning a part.
        peer.Send(std::string(70000, 'x'));
        peer.ReadUntilClosed();
    });
    EXPECT_THROW(c.socket.ReadLn(), ERangeError);
}

TEST(TimeOut, EndsEachTimedOperationWithTimedOutSet) {
    const std::string path = TempPath("timed_capture");
    LoopbackPeer full(nullptr, 0);
    std::vector<int> fillers;  // a full accept queue: the next handshake is not answered
    // Four non-blocking connects fill the queue of a listener made with a backlog of 0.
    for (int i = 0; i < 4; ++i) fillers.push_back(ConnectToLoopbackNonBlocking(full.Port()));
    const struct {
        const char* name;
        LoopbackPeer::Script peer;  // empty: the component connects to the full listener
        std::function<void(TRaraduder&)> operation;
        const char* raised;
    } cases[] = {
        {"ReadLn of a line that never comes", [](PeerConnection& p) { p.ReadUntilClosed(); },
         [](TRaraduder& s) { s.ReadLn(); }, "Socket-readln abgebrochen"},
        {"Write to a peer that never reads", [](PeerConnection& p) { p.Pause(1500); },
         [](TRaraduder& s) {
             // 5000 blocks of 60000 bytes, about 300 MB, exceed what the socket buffers hold while
             // the peer sleeps, so a send waits until the 300 ms time-out.
             const std::string block(60000, 'z');
             for (int i = 0; i < 5000; ++i) s.Write(block);
         },
         "Socket-send abgebrochen"},
        // The peer sends for ten seconds: a countdown restarted by each chunk would
        // let the capture end normally when the peer stops.
        {"CaptureFile while data keeps arriving",
         [](PeerConnection& p) {
             // Send's result ends the loop once the client has gone; otherwise 400 ticks, 25 ms
             // apart, run for about ten seconds.
             for (int i = 0; i < 400 && p.Send("tick\n"); ++i) p.Pause(25);
         },
         [&](TRaraduder& s) { s.CaptureFile(path); }, "Socket-send abgebrochen"},
        {"Connect to a listener that does not answer", nullptr,
         [&](TRaraduder& s) {
             // There is no peer in this case, so the operation sets the port to the full
             // listener's itself.
             s.Port = full.Port();
             s.Connect();
         },
         "Zeitüberschreitung bei Verbindung"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<LoopbackPeer> peer;
        TRaraduder socket(nullptr);
        socket.Host = "127.0.0.1";
        socket.TimeOut = 5000;
        if (c.peer) {
            peer = std::make_unique<LoopbackPeer>(c.peer);
            socket.Port = peer->Port();
            socket.Connect();
        }
        // Connecting used 5000 ms; only the operation under test gets 300 ms.
        socket.TimeOut = 300;
        EXPECT_EQ(MessageOf<ESockError>([&] { c.operation(socket); }), c.raised) << c.name;
        EXPECT_TRUE(socket.TimedOut) << c.name;
        socket.Disconnect();  // the peer's script ends when the client goes
    }
    // The capture wrote what arrived before its time-out, so the file starts with a tick.
    EXPECT_EQ(TempFolder::Read(path).substr(0, 5), "tick\n");
    std::remove(path.c_str());
    for (int fd : fillers) ::close(fd);
}

TEST(Cancel, FromAnEventHandlerEndsTheWait) {
    const struct {
        const char* name;
        bool listening;  // else connected to a silent peer
        std::function<void(TRaraduder&)> operation;
        const char* raised;
    } cases[] = {
        {"ReadLn", false, [](TRaraduder& s) { s.ReadLn(); }, "Socket-readln abgebrochen"},
        {"Read of a count", false, [](TRaraduder& s) { s.Read(16); }, "Socket-send abgebrochen"},
        {"CaptureString", false,
         [](TRaraduder& s) {
             std::string text;
             s.CaptureString(text, -1);
         },
         "Socket-Capture abgebrochen"},
        {"Accept", true, [](TRaraduder& s) { s.Accept(); }, "Annahme abgebrochen"},
    };
    for (const auto& c : cases) {
        LoopbackPeer peer([](PeerConnection& p) { p.ReadUntilClosed(); });
        TRaraduder socket(nullptr);
        if (c.listening) {
            socket.BindAddress = "127.0.0.1";
            // Listen(true) binds the loopback address. The short connection to the unused peer is
            // closed at once so that its script can finish.
            socket.Listen(true);
            ::close(ConnectToLoopback(peer.Port()));  // lets the peer's script end
        } else {
            socket.Host = "127.0.0.1";
            socket.Port = peer.Port();
            socket.TimeOut = 5000;
            socket.Connect();
        }
        // With TimeOut 0 the wait is ended by the timer's Cancel after 50 ms. TimedOut staying
        // false distinguishes a cancel from a time-out.
        socket.TimeOut = 0;
        TThreadTimer trigger(nullptr);
        trigger.SetInterval(50);
        trigger.SetOnTimer([&](TComponent*) {
            trigger.SetEnabled(false);
            socket.Cancel();
        });
        EXPECT_EQ(MessageOf<ESockError>([&] { c.operation(socket); }), c.raised) << c.name;
        EXPECT_FALSE(socket.TimedOut) << c.name;
    }
}

TEST(Transaction, SendsTheCommandLineAndTakesTheReplyNumberFromLeadingDigits) {
    const struct {
        const char* reply;
        int number;
    } cases[] = {
        {"250 OK\r\n", 250},
        {"ok 250\r\n", 0},
        {"354\r\n", 354},
        {"9999999999 too big to convert\r\n", 0},
    };
    for (const auto& c : cases) {
        std::string sent;
        {
            Connected session([&](PeerConnection& peer) {
                // Six bytes are "NOOP" plus CR LF, the whole command line the peer must receive.
                sent = peer.ReadAtLeast(6);
                peer.Send(c.reply);
                peer.ReadUntilClosed();
            });
            EXPECT_EQ(session.socket.Transaction("NOOP"), c.reply);
            EXPECT_EQ(session.socket.ReplyNumber, c.number) << c.reply;
            EXPECT_EQ(session.socket.TransactionReply, c.reply);
            session.socket.Disconnect();
        }
        EXPECT_EQ(sent, "NOOP\r\n");
    }
}

TEST(Transaction, ReplyNumberOutsideSixteenBitsIsARangeError) {
    Connected session([](PeerConnection& peer) {
        peer.ReadAtLeast(6);
        // 70000 converts but does not fit in sixteen bits, so Transaction raises ERangeError
        // rather than storing it.
        peer.Send("70000 far too high\r\n");
        peer.ReadUntilClosed();
    });
    EXPECT_THROW(session.socket.Transaction("NOOP"), ERangeError);
}

TEST(Write, StopsAtTheFirstNul) {
    std::string received;
    {
        Connected c([&](PeerConnection& peer) { received = peer.ReadUntilClosed(); });
        // The string holds five bytes, but Write sends only up to the NUL. "cd" is dropped and the
        // peer receives "ab" followed by "x" and CR LF.
        c.socket.Write(std::string("ab\0cd", 5));
        c.socket.Writeln("x");
        c.socket.Disconnect();
    }
    EXPECT_EQ(received, "abx\r\n");
}

TEST(Write, HandlersRunWhileTheSendQueueIsFullCannotOverwriteUnsentBytes) {
    constexpr int kBlocks = 200;
    constexpr std::size_t kBlockSize = 60000;
    std::string received;
    {
        Connected c([&](PeerConnection& peer) {
            // Data for the client's read handler, then a full send queue for a while.
            peer.Send(std::string(kBlockSize, 'x'));
            peer.Pause(300);
            // The peer waits up to 20 s for all 200 blocks of 60000 bytes, 12000000 bytes in
            // total.
            received = peer.ReadAtLeast(kBlocks * kBlockSize, 20000);
        });
        int handlerReads = 0;
        // The handler reads into the component's buffer while a Write waits.
        c.socket.OnDataReady = [&](TComponent*) { handlerReads += !c.socket.Read(0).empty(); };
        // Each block has its own letter, cycling from a to z, so a byte overwritten before it was
        // sent shows up in its block's comparison.
        for (int i = 0; i < kBlocks; ++i) c.socket.Write(std::string(kBlockSize, static_cast<char>('a' + i % 26)));
        EXPECT_GE(handlerReads, 1);
    }
    ASSERT_EQ(received.size(), kBlocks * kBlockSize);
    for (int i = 0; i < kBlocks; ++i)
        ASSERT_EQ(received.substr(i * kBlockSize, kBlockSize), std::string(kBlockSize, static_cast<char>('a' + i % 26)))
            << "block " << i;
}

TEST(Capture, StreamLimitZeroReceivesNothingAndMinusOneMakesOnePass) {
    Connected c([](PeerConnection& peer) {
        peer.Send("0123456789");
        peer.ReadUntilClosed();
    });
    int reads = 0;
    c.socket.OnDataReady = [&](TComponent*) { ++reads; };
    // Waiting for a read notification makes all ten bytes pending before either capture starts.
    ASSERT_TRUE(PumpUntil([&] { return reads > 0; }));
    TMemoryStream stream;
    // A limit of 0 returns at once with nothing received. A limit of -1 then takes the ten pending
    // bytes in one pass and returns, although the peer keeps the connection open.
    c.socket.CaptureStream(stream, 0);
    EXPECT_EQ(stream.Size(), 0);
    c.socket.CaptureStream(stream, -1);
    EXPECT_EQ(stream.Size(), 10);
    EXPECT_EQ(c.socket.BytesRecvd, 10);
}

TEST(Capture, StringUntilCloseKeepsSingleByteChunks) {
    Connected c([](PeerConnection& peer) {
        for (char ch : std::string("xyz")) {
            peer.Send(std::string(1, ch));
            peer.Pause(20);
        }
        peer.Close();
    });
    int packets = 0;
    c.socket.OnPacketRecvd = [&](TComponent*) { ++packets; };
    // The string starts with stale text to show that CaptureString replaces it instead of
    // appending.
    std::string text = "stale";
    c.socket.CaptureString(text, -1);
    EXPECT_EQ(text, "xyz");
    EXPECT_GE(packets, 1);  // arrivals may merge on a busy machine
}

TEST(Capture, AppendFileEndsByTheCloseNotificationWhenThePeerClosesRightAfterSending) {
    const std::string path = TempPath("append");
    TempFolder::Write(path, "old:");
    std::atomic<bool> peerClosed{false};
    Connected c([&](PeerConnection& peer) {
        peer.Send("new data");
        peer.Close();
        peerClosed = true;
    });
    int disconnects = 0;
    c.socket.OnDisconnect = [&](TComponent*) { ++disconnects; };
    ASSERT_TRUE(PumpUntil([&] { return peerClosed.load(); }));
    for (int i = 0; i < 20; ++i) Application().ProcessMessages();
    // Unread data keeps the component connected, so the peer's close is still outstanding when
    // AppendFile starts.
    ASSERT_TRUE(c.socket.Connected) << "data is pending: no close yet";
    CancelAfter deadline(c.socket);
    // AppendFile adds to the file's existing contents and ends on the close notification without
    // CancelAfter firing, reporting one disconnect.
    c.socket.AppendFile(path);
    EXPECT_FALSE(deadline.fired);
    EXPECT_FALSE(c.socket.Connected);
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(TempFolder::Read(path), "old:new data");
    std::remove(path.c_str());
}

TEST(Capture, FilterHeaderCopiesUpToTheBlankLine) {
    Connected c([](PeerConnection& peer) {
        peer.Send("A: 1\r\nB: 2\r\n\r\nbody");
        peer.ReadUntilClosed();
    });
    TMemoryStream header;
    // FilterHeader copies the lines up to and including the empty CR LF line and leaves the body
    // in the socket for Read(0).
    c.socket.FilterHeader(header);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.Memory()), header.Size()), "A: 1\r\nB: 2\r\n\r\n");
    EXPECT_EQ(c.socket.Read(0), "body");
}

TEST(Connect, DottedHostSkipsTheLookupAndNameLookupReportsIt) {
    LoopbackPeer peer([](PeerConnection& p) { p.ReadUntilClosed(); });
    LoopbackPeer named([](PeerConnection& p) { p.ReadUntilClosed(); });
    TRaraduder socket(nullptr);
    int resolved = 0;
    socket.OnHostResolved = [&](TComponent*) { ++resolved; };
    socket.Host = "127.0.0.1";
    socket.Port = peer.Port();
    socket.TimeOut = 5000;
    // A dotted address is used directly, so OnHostResolved does not fire. The name localhost, used
    // next, goes through the lookup and fires it once.
    socket.Connect();
    EXPECT_EQ(resolved, 0);
    EXPECT_EQ(socket.GetRemoteIP(), "127.0.0.1");
    socket.Disconnect();

    socket.Host = "localhost";
    socket.Port = named.Port();
    socket.Connect();
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(socket.GetRemoteIP(), "127.0.0.1");
    // The second connection is still open, so a further Connect raises.
    EXPECT_EQ(MessageOf<ESockError>([&] { socket.Connect(); }), "Bereits verbunden");
}

TEST(Connect, InvalidHostHandlerGetsOneChance) {
    LoopbackPeer peer([](PeerConnection& p) { p.ReadUntilClosed(); });
    TRaraduder socket(nullptr);
    socket.Port = peer.Port();
    socket.TimeOut = 5000;
    int offered = 0;
    socket.OnInvalidHost = [&](bool& handled) {
        ++offered;
        handled = true;  // but leaves the host as bad as it was
    };
    socket.Host = "no.such.host.invalid";
    // The handler is offered the failure once. It reports the failure handled but leaves the name
    // unresolvable, so Connect raises instead of asking again.
    EXPECT_EQ(MessageOf<ESockError>([&] { socket.Connect(); }), "Null Externe Adresse");
    EXPECT_EQ(offered, 1);

    socket.OnInvalidHost = [&](bool& handled) {
        // This handler replaces the host with a dotted address, and Connect goes on with that
        // address.
        socket.Host = "127.0.0.1";
        handled = true;
    };
    socket.Host = "no.such.host.invalid";
    socket.Connect();
    EXPECT_TRUE(socket.Connected);
}

TEST(Connect, LookupFailureOfADirectCall) {
    TRaraduder socket(nullptr);
    socket.Host = "no.such.host.invalid";
    // Calling ResolveRemoteHost directly on a bad name raises the lookup-failure text, not the
    // text that Connect raises for the same name.
    EXPECT_EQ(MessageOf<ESockError>([&] { socket.ResolveRemoteHost(); }), "Host-Lookup fehlgeschlagen");
}

TEST(Connect, RefusedFailsThroughOnConnectionFailed) {
    int closedPort = 0;
    {
        // The peer is made and destroyed only to get a port that nobody listens on afterwards.
        LoopbackPeer probe(nullptr);
        closedPort = probe.Port();
    }
    TRaraduder socket(nullptr);
    int failures = 0;
    std::string errorText;
    socket.OnConnectionFailed = [&](TComponent*) { ++failures; };
    socket.OnError = [&](TComponent*, std::uint16_t, const std::string& text) { errorText = text; };
    socket.Host = "127.0.0.1";
    socket.Port = closedPort;
    socket.TimeOut = 5000;
    // The refusal arrives as the connect notification's error word.
    EXPECT_EQ(MessageOf<ESockError>([&] { socket.Connect(); }), "Verbindung fehlgeschlagen");
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(socket.LastEventOK);
    EXPECT_FALSE(socket.Connected);
    // OnError sees nothing: the refusal is reported through OnConnectionFailed and LastEventOK,
    // not through the error event.
    EXPECT_EQ(errorText, "");
}

TEST(Connect, CertifyConnectOffersOneChance) {
    TRaraduder socket(nullptr);
    EXPECT_EQ(MessageOf<Exception>([&] { socket.CertifyConnect(); }), "Nicht verbunden");
    int offered = 0;
    socket.OnConnectionRequired = [&](bool& handled) {
        ++offered;
        handled = true;
    };
    // A handler that sets handled without connecting uses up its one chance, and CertifyConnect
    // still raises.
    EXPECT_EQ(MessageOf<Exception>([&] { socket.CertifyConnect(); }), "Nicht verbunden");
    EXPECT_EQ(offered, 1);
}

TEST(Listen, AlternateModeAcceptsAndSignalsThroughOnDisconnect) {
    TRaraduder server(nullptr);
    int signalled = 0;
    server.OnDisconnect = [&](TComponent*) { ++signalled; };
    server.BindAddress = "127.0.0.1";
    server.Listen(true);
    int high = 0, low = 0;
    // GetPortString gives the port in PORT-argument form ",high,low", so the port is high*256 +
    // low; for example, ",195,80" is 50000.
    ASSERT_EQ(std::sscanf(server.GetPortString().c_str(), ",%d,%d", &high, &low), 2);

    TRaraduder client(nullptr);
    client.Host = "127.0.0.1";
    client.Port = high * 256 + low;
    client.TimeOut = 5000;
    client.Connect();
    CancelAfter deadline(server);
    // In alternate mode Accept returns the new socket and signals it through OnDisconnect, while
    // Socket keeps the listening handle.
    const std::uint16_t accepted = server.Accept();
    EXPECT_EQ(signalled, 1);
    EXPECT_TRUE(server.Connected);
    EXPECT_EQ(server.GetRemoteIP(), "127.0.0.1");
    client.Writeln("over the accepted socket");
    const std::uint16_t listening = server.Socket;
    // ReadLn uses Socket, so the accepted handle is put there. The saved listening handle is
    // closed explicitly at the end.
    server.Socket = accepted;
    EXPECT_EQ(server.ReadLn(), "over the accepted socket\r\n");
    server.Close(listening);
}

TEST(Listen, MainModeCallsTheAcceptHook) {
    TRaraduder server(nullptr);
    int hooked = 0;
    server.OnAcceptReady = [&](TComponent*) {
        ++hooked;
        server.WaitDone = true;
        // The hook runs from the listening notification and accepts and closes the new connection
        // at once.
        server.Close(server.Accept());
    };
    server.BindAddress = "127.0.0.1";
    server.Listen(false);
    int high = 0, low = 0;
    std::sscanf(server.GetPortString().c_str(), ",%d,%d", &high, &low);
    TRaraduder client(nullptr);
    client.Host = "127.0.0.1";
    client.Port = high * 256 + low;
    client.TimeOut = 5000;
    client.Connect();
    EXPECT_TRUE(PumpUntil([&] { return hooked > 0; }));
    EXPECT_EQ(hooked, 1);
}

// The port a listening component got, read from its PORT-argument text.
int ListeningPort(TRaraduder& server) {
    // The -1 start values make an unparsed text give -1*256 - 1 = -257.
    int high = -1, low = -1;
    std::sscanf(server.GetPortString().c_str(), ",%d,%d", &high, &low);
    return high * 256 + low;
}

TEST(Listen, BindsTheBindAddressAndReportsItInPortArgumentForm) {
    TRaraduder server(nullptr);
    server.BindAddress = "127.0.0.1";
    server.Listen(true);
    // The bound address comes back with commas in place of dots, as a PORT argument needs.
    EXPECT_EQ(server.GetLocalAddress(), "127,0,0,1");
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    // No Port was set, so getsockname reads the port the system picked to check the text against.
    ASSERT_EQ(::getsockname(server.Socket, reinterpret_cast<sockaddr*>(&bound), &length), 0);
    const int port = ntohs(bound.sin_port);
    ASSERT_NE(port, 0);
    EXPECT_EQ(server.GetPortString(), "," + std::to_string(port / 256) + "," + std::to_string(port % 256));
    PeerConnection client(ConnectToLoopback(port));
    EXPECT_NE(server.Accept(), TRaraduder::kNoSocket);
}

TEST(Listen, AFailedBindDoesNotListenOnSomeOtherPort) {
    TRaraduder first(nullptr);
    first.BindAddress = "127.0.0.1";
    first.Listen(true);
    TRaraduder second(nullptr);
    second.BindAddress = "127.0.0.1";
    second.Port = ListeningPort(first);
    second.Listen(true);
    // The second component asks for the port the first already holds. The bind fails with
    // WSAEADDRINUSE, and Listen does not go on to some other port.
    EXPECT_EQ(second.GetLastErrorNo(), winsock::WSAEADDRINUSE);
    EXPECT_EQ(second.GetPortString(), ",0,0") << "the socket stays unbound";
}
