/*
 * Tests TCVUDP against a socat echo fixture and against plain datagram sockets on 127.0.0.1. Udp
 * binds a component in EndLoad and records every arrival, error and completed send. Received
 * datagrams are awaited with PumpUntil, and Later runs an action from this thread's timer while a
 * blocking call is under way. RaisedBy turns whatever a call throws into a comparable string. With
 * these, the tests check stream and buffer sends, the once-only offers to OnStreamInvalid,
 * OnBufferInvalid and OnInvalidHost, binding on load and rebinding, lookup abort, and how errors
 * go both to OnError and out as exceptions.
 */
#include "protocols/udp_component.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "deadline.h"
#include "fixture_state.h"
#include "gated_resolver.h"
#include "loopback_peer.h"
#include "rtl/application.h"
#include "socket/thread_timer.h"

using namespace cvwire;

namespace {

// The port of the socat echo server the CTest fixture started (0 when absent).
int UdpEchoPort() { return FixturePort("CVWIRE_UDP_ECHO_STATE"); }

// A plain datagram socket on 127.0.0.1 that the tests send from and receive on.
class DatagramPeer {
public:
    // BindToLoopback without a backlog only binds, which is all a datagram socket needs; port_ is
    // -1 if that failed.
    DatagramPeer() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)), port_(BindToLoopback(fd_)) {}
    ~DatagramPeer() { ::close(fd_); }
    DatagramPeer(const DatagramPeer&) = delete;
    DatagramPeer& operator=(const DatagramPeer&) = delete;

    int Port() const { return port_; }
    // Sends one datagram, empty ones included; the result is not checked, so a lost send shows
    // only as a missing arrival.
    void SendTo(int port, const std::string& bytes) {
        const sockaddr_in to = LoopbackAddress(port);
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    // Waits up to deadlineMs for one datagram and returns its bytes; returns nullopt on timeout or
    // on a failed read.
    std::optional<std::string> Receive(int deadlineMs = 5000) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, deadlineMs) <= 0) return std::nullopt;
        // 65536 bytes exceed any UDP payload, so no datagram is cut short.
        std::string bytes(65536, '\0');
        const ssize_t got = ::recv(fd_, bytes.data(), bytes.size(), 0);
        if (got < 0) return std::nullopt;
        bytes.resize(static_cast<std::size_t>(got));
        return bytes;
    }

private:
    int fd_;
    int port_;
};

// What OnDataReceived reported, with the bytes ReadBuffer gave inside the handler.
struct Arrival {
    int numberBytes;
    std::string fromIP;
    int port;
    std::string data;
};

// A component bound to 127.0.0.1 on a port of the platform's choice, that
// records every arrival and every error.
struct Udp {
    // BindAddress and RemoteHost are set before EndLoad, which binds the component; tests then
    // read the chosen port through BoundPort.
    Udp() {
        udp.BindAddress = "127.0.0.1";
        udp.RemoteHost = "127.0.0.1";
        udp.OnDataReceived = [this](TComponent*, int numberBytes, const std::string& fromIP, int port) {
            // ReadBuffer is called inside the handler, so data records what it hands out for that
            // very arrival.
            std::vector<char> buffer(TCVUDP::kMaxDatagram);
            int length = 0;
            udp.ReadBuffer(buffer, length);
            arrivals.push_back({numberBytes, fromIP, port, std::string(buffer.data(), static_cast<std::size_t>(length))});
        };
        udp.OnError = [this](TComponent*, std::uint16_t code, const std::string& message) {
            errors.push_back(std::to_string(code) + " " + message);
        };
        udp.OnDataSend = [this](TComponent*) { ++sent; };
        udp.EndLoad();
    }
    TCVUDP udp{nullptr};
    std::vector<Arrival> arrivals;
    std::vector<std::string> errors;
    // Counts OnDataSend calls, that is, the sends the component completed.
    int sent = 0;
};

// A component whose datagrams go to a plain socket the test reads.
struct UdpToPeer : Udp {
    // receiver is built before this body runs, so its port is already known here.
    UdpToPeer() { udp.RemotePort = receiver.Port(); }
    DatagramPeer receiver;
};

std::string RaisedBy(const std::function<void()>& action) {
    try {
        action();
    } catch (const UDPSockError& error) {
        return "UDPSockError: " + error.Message();
    } catch (const Exception& error) {
        return "Exception: " + error.Message();
    }
    return "(nothing raised)";
}

// Runs action once, after delayMs, from this thread's pump.
class Later {
public:
    Later(int delayMs, std::function<void()> action) : timer_(nullptr) {
        timer_.SetEnabled(false);
        timer_.SetInterval(static_cast<unsigned>(delayMs));
        timer_.SetOnTimer([this, action](TComponent*) {
            // The timer is disabled before action runs, so it yields only one run.
            timer_.SetEnabled(false);
            action();
        });
        timer_.SetEnabled(true);
    }

private:
    TThreadTimer timer_;
};

// WriteBuffer leaves the position at the end, which RoundTripThroughAnEchoServer relies on when
// ReadStream appends after "ab".
TMemoryStream StreamOf(const std::string& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), bytes.size());
    return stream;
}

// Reads the whole memory, whatever the position.
std::string Contents(TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

}  // namespace

TEST(UdpComponent, RoundTripThroughAnEchoServer) {
    const int echoPort = UdpEchoPort();
    ASSERT_NE(echoPort, 0) << "the UDP echo fixture is not running";
    Udp u;
    u.udp.RemotePort = echoPort;
    TMemoryStream out = StreamOf("0123456789");
    // The whole stream goes out even though its position is at the end.
    u.udp.SendStream(out);
    EXPECT_EQ(u.sent, 1);
    ASSERT_TRUE(PumpUntil([&] { return !u.arrivals.empty(); }));
    EXPECT_EQ(u.arrivals[0].numberBytes, 10);
    EXPECT_EQ(u.arrivals[0].fromIP, "127.0.0.1");
    EXPECT_EQ(u.arrivals[0].port, echoPort);
    EXPECT_EQ(u.arrivals[0].data, "0123456789");
    EXPECT_EQ(u.udp.ReceivedLength, 10);

    // Written at the stream's position, then the position goes back to 0.
    TMemoryStream in = StreamOf("ab");
    // ReadStream writes the 10 received bytes at position 2, after "ab", and rewinds to 0.
    u.udp.ReadStream(in);
    EXPECT_EQ(Contents(in), "ab0123456789");
    EXPECT_EQ(in.Position(), 0);
}

TEST(UdpComponent, SendsUpToTheSendBufferAndRefusesMore) {
    const int echoPort = UdpEchoPort();
    ASSERT_NE(echoPort, 0) << "the UDP echo fixture is not running";
    Udp u;
    u.udp.RemotePort = echoPort;
    int offered = 0;
    u.udp.OnBufferInvalid = [&](bool&, std::span<char>&, int&) { ++offered; };
    u.udp.OnStreamInvalid = [&](bool&, TStream&) { ++offered; };

    std::string largest(TCVUDP::kMaxDatagram, 'x');
    // Exactly kMaxDatagram bytes are accepted and come back whole from the echo.
    u.udp.SendBuffer(largest, TCVUDP::kMaxDatagram);
    ASSERT_TRUE(PumpUntil([&] { return !u.arrivals.empty(); }));
    EXPECT_EQ(u.arrivals[0].numberBytes, TCVUDP::kMaxDatagram);
    EXPECT_EQ(u.arrivals[0].data, largest);

    std::string tooLarge(TCVUDP::kMaxDatagram + 1, 'y');
    // One byte more is refused before sending, by Exception rather than UDPSockError, and neither
    // invalid handler is offered it, since they serve only empty input.
    EXPECT_EQ(RaisedBy([&] { u.udp.SendBuffer(tooLarge, TCVUDP::kMaxDatagram + 1); }), "Exception: Ungültiger Puffer");
    TMemoryStream tooLargeStream = StreamOf(tooLarge);
    EXPECT_EQ(RaisedBy([&] { u.udp.SendStream(tooLargeStream); }), "Exception: Ungültiger Stream");
    // More than the caller's buffer holds.
    std::string small = "abc";
    // A length of 4 over the 3 bytes of "abc" is refused the same way.
    EXPECT_EQ(RaisedBy([&] { u.udp.SendBuffer(small, 4); }), "Exception: Ungültiger Puffer");
    EXPECT_EQ(offered, 0);
    // Only the first, largest send completed.
    EXPECT_EQ(u.sent, 1);
}

TEST(UdpComponent, AnnouncesEachDatagramOfABurst) {
    Udp u;
    DatagramPeer peer;
    peer.SendTo(u.udp.BoundPort(), "first");
    peer.SendTo(u.udp.BoundPort(), "second");
    // An empty datagram is still one arrival, with numberBytes 0.
    peer.SendTo(u.udp.BoundPort(), "");
    ASSERT_TRUE(PumpUntil([&] { return u.arrivals.size() == 3; }));
    EXPECT_EQ(u.arrivals[0].data, "first");
    EXPECT_EQ(u.arrivals[1].data, "second");
    EXPECT_EQ(u.arrivals[2].numberBytes, 0);
    for (const Arrival& a : u.arrivals) {
        EXPECT_EQ(a.fromIP, "127.0.0.1");
        EXPECT_EQ(a.port, peer.Port());
    }
}

TEST(UdpComponent, ADatagramOverTheReceiveBufferIsAFailedReceive) {
    Udp u;
    DatagramPeer peer;
    peer.SendTo(u.udp.BoundPort(), "kept");
    // Waiting for "kept" first shows the component is receiving before the oversized datagram
    // comes.
    ASSERT_TRUE(PumpUntil([&] { return u.arrivals.size() == 1; }));
    // 3000 bytes are more than the receive buffer holds, so the read fails: OnError gets the code
    // and message, and no arrival or length is recorded.
    peer.SendTo(u.udp.BoundPort(), std::string(3000, 'z'));
    ASSERT_TRUE(PumpUntil([&] { return !u.errors.empty(); }));
    EXPECT_EQ(u.errors, std::vector<std::string>{"10040 Unbekannte Fehlernummer 10040"});
    EXPECT_EQ(u.arrivals.size(), 1u);
    EXPECT_EQ(u.udp.ReceivedLength, 0);
    EXPECT_EQ(u.udp.LastErrorNo, 10040);

    // The next datagram arrives as usual.
    peer.SendTo(u.udp.BoundPort(), "after");
    ASSERT_TRUE(PumpUntil([&] { return u.arrivals.size() == 2; }));
    EXPECT_EQ(u.arrivals[1].data, "after");
}

TEST(UdpComponent, RebindsAtOnceWhenTheLocalPortChanges) {
    Udp u;
    int port = 0;
    {
        // The probe's port is freed when the probe closes, and another process could take it
        // before SetLocalPort.
        DatagramPeer probe;  // a port free a moment ago
        port = probe.Port();
    }
    // Rebinds at once, without waiting for EndLoad.
    u.udp.SetLocalPort(port);
    EXPECT_EQ(u.udp.LocalPort(), port);
    EXPECT_EQ(u.udp.BoundPort(), port);
    DatagramPeer peer;
    peer.SendTo(port, "rebound");
    ASSERT_TRUE(PumpUntil([&] { return !u.arrivals.empty(); }));
    EXPECT_EQ(u.arrivals[0].data, "rebound");
    u.udp.EndLoad();  // Loaded after SetLocalPort keeps the binding
    EXPECT_EQ(u.udp.BoundPort(), port);
    EXPECT_TRUE(u.errors.empty());

    // A port another socket holds: reported, then raised.
    EXPECT_EQ(RaisedBy([&] { u.udp.SetLocalPort(peer.Port()); }), "UDPSockError: Unbekannte Fehlernummer 10048");
    EXPECT_EQ(u.errors, std::vector<std::string>{"10048 Unbekannte Fehlernummer 10048"});
}

TEST(UdpComponent, AFailedBindWhileLoadingIsReportedNotRaised) {
    DatagramPeer holder;
    std::vector<std::string> errors;
    TCVUDP udp(nullptr);
    // As a form sets the stored properties, then runs Loaded.
    udp.BeginLoad();
    udp.BindAddress = "127.0.0.1";
    // While loading, SetLocalPort only stores the port: BoundPort stays 0 until EndLoad.
    udp.SetLocalPort(holder.Port());
    // Set after SetLocalPort, this handler still hears the failure, because the bind is tried in
    // EndLoad.
    udp.OnError = [&](TComponent*, std::uint16_t code, const std::string& message) {
        errors.push_back(std::to_string(code) + " " + message);
    };
    EXPECT_EQ(udp.BoundPort(), 0);
    // During load a failed bind goes to OnError only, and LocalPort keeps the requested port.
    EXPECT_EQ(RaisedBy([&] { udp.EndLoad(); }), "(nothing raised)");
    EXPECT_EQ(errors, std::vector<std::string>{"10048 Unbekannte Fehlernummer 10048"});
    EXPECT_EQ(udp.LocalPort(), holder.Port());
}

TEST(UdpComponent, OffersAnEmptyStreamToItsHandlerOnce) {
    struct Case {
        const char* name;
        bool handlerSet;
        bool fills;
        bool setsHandled;
        int offers;
        std::string raised;
    };
    // A fill without handled, or handled without a fill, still raises; only both together let
    // "filled" go out.
    const Case cases[] = {
        {"no handler", false, false, false, 0, "Exception: Ungültiger Stream"},
        {"not handled", true, true, false, 1, "Exception: Ungültiger Stream"},
        {"handled but still empty", true, false, true, 1, "Exception: Ungültiger Stream"},
        {"filled and handled", true, true, true, 1, "(nothing raised)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UdpToPeer u;
        int offers = 0;
        if (c.handlerSet)
            u.udp.OnStreamInvalid = [&](bool& handled, TStream& stream) {
                ++offers;
                if (c.fills) stream.WriteBuffer("filled", 6);
                handled = c.setsHandled;
            };
        TMemoryStream empty;
        EXPECT_EQ(RaisedBy([&] { u.udp.SendStream(empty); }), c.raised);
        EXPECT_EQ(offers, c.offers);
        if (c.raised == "(nothing raised)") {
            EXPECT_EQ(u.receiver.Receive(), "filled");
            EXPECT_EQ(u.sent, 1);
        } else {
            EXPECT_EQ(u.sent, 0);
        }
    }
}

TEST(UdpComponent, OffersAnEmptyBufferToItsHandlerOnce) {
    std::string replacement = "replacement";
    struct Case {
        const char* name;
        int length;
        bool handlerSet;
        bool replaces;
        int offers;
        std::string raised;
    };
    // A length of 0 or below means an empty buffer; the handler's replacement span and length then
    // decide what is sent.
    const Case cases[] = {
        {"no handler", 0, false, false, 0, "Exception: Ungültiger Puffer"},
        {"negative length counts as 0", -5, false, false, 0, "Exception: Ungültiger Puffer"},
        {"handled but still empty", 0, true, false, 1, "Exception: Ungültiger Puffer"},
        {"replaced and handled", 0, true, true, 1, "(nothing raised)"},
        {"negative length, replaced", -1, true, true, 1, "(nothing raised)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UdpToPeer u;
        int offers = 0;
        if (c.handlerSet)
            u.udp.OnBufferInvalid = [&](bool& handled, std::span<char>& buffer, int& length) {
                ++offers;
                if (c.replaces) {
                    // replacement outlives the send, so the span stays valid; length 7 sends only
                    // "replace".
                    buffer = replacement;
                    length = 7;
                }
                // handled is always set, so "handled but still empty" shows that an empty buffer
                // that was not replaced raises regardless.
                handled = true;
            };
        std::string original = "original";
        EXPECT_EQ(RaisedBy([&] { u.udp.SendBuffer(original, c.length); }), c.raised);
        EXPECT_EQ(offers, c.offers);
        if (c.raised == "(nothing raised)") {
            EXPECT_EQ(u.receiver.Receive(), "replace");
        }
    }
}

TEST(UdpComponent, ResolvesTheRemoteHostOrRefusesIt) {
    struct Case {
        const char* name;
        std::string host;
        std::string fixedHost;  // set by OnInvalidHost; empty: no handler
        std::string raised;
    };
    const Case cases[] = {
        {"dotted", "127.0.0.1", "", "(nothing raised)"},
        {"name", "localhost", "", "(nothing raised)"},
        {"name too long, no handler", std::string(128, 'a'), "", "UDPSockError: Host-Lookup abgebrochen"},
        {"name too long, corrected", std::string(128, 'a'), "127.0.0.1", "(nothing raised)"},
        {"address 0", "0.0.0.0", "", "UDPSockError: Null Externe Adresse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UdpToPeer u;
        u.udp.RemoteHost = c.host;
        int offers = 0;
        if (!c.fixedHost.empty())
            u.udp.OnInvalidHost = [&](bool& handled) {
                ++offers;
                u.udp.RemoteHost = c.fixedHost;
                handled = true;
            };
        TMemoryStream out = StreamOf("hello");
        EXPECT_EQ(RaisedBy([&] { u.udp.SendStream(out); }), c.raised);
        // The handler is called at most once per send.
        EXPECT_EQ(offers, c.fixedHost.empty() ? 0 : 1);
        if (c.raised == "(nothing raised)") {
            EXPECT_EQ(u.receiver.Receive(), "hello");
        }
    }
}

TEST(UdpComponent, AFailedSendGoesToTheErrorManager) {
    Udp u;
    std::vector<std::string> statuses;
    // OnStatus hears three statuses in order; the last one has the error message appended with no
    // separator.
    u.udp.ReportLevel = 16;
    u.udp.OnStatus = [&](TComponent*, const std::string& status) { statuses.push_back(status); };
    u.udp.RemotePort = 0;  // no datagram can go to port 0
    TMemoryStream out = StreamOf("lost");
    // The failed send is raised as UDPSockError and also reported to OnError with the same code,
    // and OnDataSend is not called.
    EXPECT_EQ(RaisedBy([&] { u.udp.SendStream(out); }), "UDPSockError: Unbekannte Fehlernummer 10022");
    EXPECT_EQ(u.sent, 0);
    EXPECT_EQ(u.errors, std::vector<std::string>{"10022 Unbekannte Fehlernummer 10022"});
    EXPECT_EQ(statuses, (std::vector<std::string>{"Daten werden gesendet", "Überprüfung eines Fehlers im Fehler-Manager",
                                                  "Fehlermeldung wird gelesenUnbekannte Fehlernummer 10022"}));
}

TEST(UdpComponent, StaysUnboundAtDesignTime) {
    TCVUDP udp(nullptr);
    // While designing, neither EndLoad nor SetLocalPort binds; the port is only stored.
    udp.SetDesigning(true);
    udp.EndLoad();
    EXPECT_EQ(udp.BoundPort(), 0);
    udp.SetLocalPort(4321);
    EXPECT_EQ(udp.LocalPort(), 4321);
    EXPECT_EQ(udp.BoundPort(), 0);
}

TEST(UdpComponent, OffersAFailedLookupToItsHandlerOnce) {
    struct Case {
        const char* name;
        bool handlerSet;
        std::string correctedHost;  // what the handler sets
        int offers;
        std::string raised;
    };
    const Case cases[] = {
        {"no handler", false, "", 0, "UDPSockError: Host-Lookup abgebrochen"},
        {"corrected", true, "localhost", 1, "(nothing raised)"},
        {"handled but still unknown", true, "still.unknown.invalid", 1, "UDPSockError: Host-Lookup abgebrochen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UdpToPeer u;
        // Names under .invalid never resolve, so every lookup here fails first.
        u.udp.RemoteHost = "no.such.host.invalid";
        int offers = 0;
        if (c.handlerSet)
            u.udp.OnInvalidHost = [&](bool& handled) {
                ++offers;
                // The corrected host is looked up again; one that still fails raises without a
                // second offer.
                u.udp.RemoteHost = c.correctedHost;
                handled = true;
            };
        TMemoryStream out = StreamOf("found");
        EXPECT_EQ(RaisedBy([&] { u.udp.SendStream(out); }), c.raised);
        EXPECT_EQ(offers, c.offers);
        EXPECT_EQ(u.sent, c.raised == "(nothing raised)" ? 1 : 0);
    }
}

TEST(UdpComponent, LookupAbortedStopsALookupAndItsLateAnswerIsIgnored) {
    GatedResolver resolver({{"slow.test", "127.0.0.2"}, {"next.test", "127.0.0.1"}});
    UdpToPeer u;
    u.udp.RemoteHost = "slow.test";
    TMemoryStream out = StreamOf("late");
    {
        // This fires while SendStream waits on the slow.test lookup, so the test relies on the
        // send keeping this thread's pump running; setting LookupAborted ends the wait with an
        // error. The braces end this timer before the next send.
        Later abort(100, [&] { u.udp.LookupAborted = true; });
        EXPECT_EQ(RaisedBy([&] { u.udp.SendStream(out); }), "UDPSockError: Host-Lookup abgebrochen");
    }
    EXPECT_EQ(u.sent, 0);

    // The abandoned lookup answers while the next one waits: the next one
    // still sends to its own address.
    u.udp.RemoteHost = "next.test";
    Later answerAbandoned(50, [&] {
        resolver.Open("slow.test");
        resolver.WaitAnswered("slow.test");
    });
    Later answerNext(300, [&] { resolver.Open("next.test"); });
    EXPECT_EQ(RaisedBy([&] { u.udp.SendStream(out); }), "(nothing raised)");
    EXPECT_EQ(u.receiver.Receive(), "late");
}

TEST(UdpComponent, ASocketThatCannotBeMadeFailsTheConstruction) {
    delete new TCVUDP(nullptr);  // this thread's message queue exists from now on
    // No descriptor left for one more socket: the limit just above those open, the gaps filled.
    int highest = 0;
    // Finds the highest open descriptor, the iterator's own included; that one is closed
    // afterwards, leaving a gap the dup loop fills.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    // With the limit at highest + 1, no descriptor can be opened above the ones just counted.
    tight.rlim_cur = static_cast<rlim_t>(highest + 1);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> fillers;
    // dup(0) fills every free slot below the limit until it fails, and each copy is kept so it can
    // be closed later.
    for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) fillers.push_back(fd);
    std::exception_ptr failure;
    try {
        // The component's socket cannot be made, so this construction is expected to throw.
        TCVUDP udp(nullptr);
    } catch (...) {
        // Looked at once descriptors are back: the sanitizers' type checks need some.
        failure = std::current_exception();
    }
    // Descriptors and the old limit are restored before the failure is examined.
    for (const int fd : fillers) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(RaisedBy([&] {
                  if (failure) std::rethrow_exception(failure);
              }),
              "UDPSockError: Unbekannte Fehlernummer 10024");

    // The socket layer went down with the failed component: a new one works.
    Udp u;
    DatagramPeer peer;
    peer.SendTo(u.udp.BoundPort(), "alive");
    ASSERT_TRUE(PumpUntil([&] { return !u.arrivals.empty(); }));
}
