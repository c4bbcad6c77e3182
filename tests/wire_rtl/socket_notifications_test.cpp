/*
 * Tests how the socket layer turns socket readiness into window messages. AsyncSelect ties a
 * socket to a hidden window and a message number. The window procedure Record unpacks each kNotify
 * message into event and error and appends it to the fixture's seen vector, reaching it through
 * the global received pointer. Each test drives a raw loopback peer or listener with plain system
 * calls, then pumps the message loop until enough notifications arrive. It checks that the
 * expected events came and, after pumping a further 30 ms, that no extra ones followed. SetUp
 * starts the layer before any socket call, and TearDown clears received so late messages are
 * dropped.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "loopback_peer.h"
#include "rtl/application.h"
#include "rtl/window.h"
#include "rtl/winsock.h"

using namespace cvwire;
using namespace cvwire::winsock;
using namespace std::chrono_literals;

namespace {

// One above WM_USER; every socket and lookup notification in these tests uses this number, so
// Record can tell them from other traffic.
constexpr std::uint32_t kNotify = WM_USER + 1;
// Every event class is requested, so an unwanted one shows up as an extra entry in seen rather
// than going unseen.
constexpr long kAll = FD_READ | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

// One recorded message: the socket handle from wParam, and the event and error words unpacked from
// lParam.
struct Notification {
    WPARAM socket;
    unsigned event;
    unsigned error;
};

// Points at the running fixture's seen vector between SetUp and TearDown and is null otherwise, so
// Record drops messages that arrive outside a test.
std::vector<Notification>* received = nullptr;

// Window procedure of the recording class; it keeps only kNotify messages, and only while received
// is set, and returns 0 for every message.
LRESULT Record(HWND, std::uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kNotify && received) received->push_back({wParam, SelectEvent(lParam), SelectError(lParam)});
    return 0;
}

// A started socket layer, a window that records notifications, and a raw
// loopback listener to talk to.
class Notifications : public ::testing::Test {
protected:
    // The order matters: the layer is started first, and Startup must return 0 for version 0x0101.
    // Then come the recording window and a raw system listener on loopback, whose port goes into
    // address. Accepting on that raw listener produces no notifications of its own.
    void SetUp() override {
        WSAData data;
        ASSERT_EQ(Startup(0x0101, data), 0);
        RegisterWindowClass("RecordWindowClass", Record);
        window = CreateHiddenWindow("RecordWindowClass");
        received = &seen;
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A port of 0 or below means binding failed, and the test stops here.
        const int port = BindToLoopback(listener, 4);
        ASSERT_GT(port, 0);
        // Port and address are kept in network byte order, as htons and htonl give them.
        address = SockAddrIn{kInternetFamily, htons(static_cast<std::uint16_t>(port)), htonl(INADDR_LOOPBACK)};
    }
    // Closes the raw descriptors before the window and clears received before Cleanup. peer is -1
    // when a test has already closed it itself.
    void TearDown() override {
        if (peer >= 0) ::close(peer);
        ::close(listener);
        DestroyWindow(window);
        received = nullptr;
        Cleanup();
    }

    // Pumps until count notifications arrived or five seconds have passed.
    void PumpFor(std::size_t count) {
        // Compares against the whole size of seen, so a test expecting its second notification
        // passes 2, not 1. Reaching the deadline returns quietly and leaves the failure to the
        // caller's size check.
        const auto end = std::chrono::steady_clock::now() + 5000ms;
        while (seen.size() < count && std::chrono::steady_clock::now() < end) Application().ProcessMessages();
    }
    // Pumps for a fixed 30 ms whatever arrives, giving an unwanted extra notification time to
    // appear before a size check.
    void PumpAWhile() {
        const auto end = std::chrono::steady_clock::now() + 30ms;
        while (std::chrono::steady_clock::now() < end) Application().ProcessMessages();
    }
    // Registers for all events before Connect so FD_CONNECT cannot be missed, accepts the peer end
    // on the raw listener and pumps for that one notification. seen then holds the FD_CONNECT,
    // which most tests clear.
    SOCKET ConnectedSocket() {
        const SOCKET s = Socket();
        AsyncSelect(s, window, kNotify, kAll);
        Connect(s, address);
        peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        PumpFor(1);
        return s;
    }

    HWND window = 0;
    int listener = -1;
    int peer = -1;
    // Where the raw listener listens; RefusedConnectCarriesTheErrorWord reuses it after closing
    // that listener.
    SockAddrIn address;
    std::vector<Notification> seen;
};

}  // namespace

// Exactly one FD_CONNECT arrives, with error 0 and the connecting socket's handle in wParam.
TEST_F(Notifications, ConnectIsReportedOnceWithoutError) {
    const SOCKET s = ConnectedSocket();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event, static_cast<unsigned>(FD_CONNECT));
    EXPECT_EQ(seen[0].error, 0u);
    EXPECT_EQ(seen[0].socket, static_cast<WPARAM>(s));
    CloseSocket(s);
}

// Six bytes arrive, and a single FD_READ stays single until a Recv. Taking 2 of them leaves 4,
// which re-arms FD_READ. Taking the remaining 4 leaves nothing, so no further FD_READ comes, and
// the next Recv fails with WSAEWOULDBLOCK instead of waiting.
TEST_F(Notifications, ReadIsReenabledByEachReceiveWhileDataRemains) {
    const SOCKET s = ConnectedSocket();
    seen.clear();
    ::send(peer, "abcdef", 6, 0);
    PumpFor(1);
    PumpAWhile();
    ASSERT_EQ(seen.size(), 1u) << "one read notification until a receive";
    char buffer[8];
    ASSERT_EQ(Recv(s, buffer, 2), 2);
    // 2, because seen still holds the first read notification.
    PumpFor(2);
    PumpAWhile();
    ASSERT_EQ(seen.size(), 2u) << "data remains: another notification";
    ASSERT_EQ(Recv(s, buffer, 8), 4);
    PumpAWhile();
    EXPECT_EQ(seen.size(), 2u) << "nothing remains: no notification";
    EXPECT_EQ(Recv(s, buffer, 8), SOCKET_ERROR);
    EXPECT_EQ(GetLastError(), WSAEWOULDBLOCK);
    CloseSocket(s);
}

// The peer sends 2 bytes and closes at once. FD_CLOSE is held back while data is unread. Reading 1
// byte leaves 1, so FD_READ comes again. Reading that last byte lets FD_CLOSE through with error
// 0, after which Recv returns 0 for end of file and further pumping yields nothing.
TEST_F(Notifications, CloseComesOnceAfterTheReadOfTheLastData) {
    const SOCKET s = ConnectedSocket();
    seen.clear();
    ::send(peer, "xy", 2, 0);
    ::close(peer);
    // Marked closed so TearDown does not close the descriptor a second time.
    peer = -1;
    PumpFor(1);
    PumpAWhile();
    ASSERT_EQ(seen.size(), 1u) << "no close while data is unread";
    EXPECT_EQ(seen[0].event, static_cast<unsigned>(FD_READ));
    char buffer[4];
    EXPECT_EQ(Recv(s, buffer, 1), 1);
    PumpFor(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].event, static_cast<unsigned>(FD_READ)) << "the byte left behind is announced again";
    EXPECT_EQ(Recv(s, buffer, 4), 1);
    PumpFor(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].event, static_cast<unsigned>(FD_CLOSE)) << "the close once nothing is left";
    EXPECT_EQ(seen[2].error, 0u);
    EXPECT_EQ(Recv(s, buffer, 4), 0);
    PumpAWhile();
    EXPECT_EQ(seen.size(), 3u) << "no second close, no busy end-of-file";
    CloseSocket(s);
}

// Two raw clients connect to a listening socket of the layer. One FD_ACCEPT is posted for both,
// and a second comes only after Accept takes the first connection while another still waits.
TEST_F(Notifications, AcceptIsReenabledByAccept) {
    const SOCKET server = Socket();
    // Port 0 lets the system choose; GetSockName reads the chosen port back for the clients.
    SockAddrIn loopback{kInternetFamily, 0, htonl(INADDR_LOOPBACK)};
    ASSERT_EQ(Bind(server, loopback), 0);
    ASSERT_EQ(AsyncSelect(server, window, kNotify, FD_ACCEPT), 0);
    ASSERT_EQ(Listen(server, 4), 0);
    SockAddrIn bound;
    GetSockName(server, bound);
    std::vector<int> clients;
    for (int i = 0; i < 2; ++i) {
        clients.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        StartConnectToLoopback(clients.back(), ntohs(bound.port));
    }
    PumpFor(1);
    PumpAWhile();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event, static_cast<unsigned>(FD_ACCEPT));
    SockAddrIn from;
    const SOCKET first = Accept(server, &from);
    EXPECT_GE(first, 0);
    EXPECT_EQ(InetNtoa(from.address), "127.0.0.1");
    PumpFor(2);
    EXPECT_EQ(seen.size(), 2u) << "a second connection waits";
    CloseSocket(first);
    CloseSocket(server);
    for (int c : clients) ::close(c);
}

// Closing the listener and putting a fresh, unbound socket in its place leaves the old port with
// nothing listening, so the connect is refused. The refusal comes as FD_CONNECT with
// WSAECONNREFUSED in its error word.
TEST_F(Notifications, RefusedConnectCarriesTheErrorWord) {
    const SOCKET s = Socket();
    AsyncSelect(s, window, kNotify, kAll);
    SockAddrIn closed = address;
    ::close(listener);
    // The replacement keeps TearDown's close of listener pointed at a real descriptor.
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    Connect(s, closed);
    PumpFor(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event, static_cast<unsigned>(FD_CONNECT));
    EXPECT_EQ(seen[0].error, static_cast<unsigned>(WSAECONNREFUSED));
    CloseSocket(s);
}

// The lookup posts kNotify to the window when it finishes, and a nonzero return means it was
// started. localhost resolves through the table linked into these tests, so area receives the
// loopback address. Any other name gets the resolver's error in the error word, which is only
// checked to be above 11000.
TEST_F(Notifications, HostLookupPostsItsResultOrTheResolverError) {
    HostLookupResult area;
    EXPECT_NE(AsyncGetHostByName(window, kNotify, "localhost", &area, sizeof area), 0u);
    PumpFor(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].error, 0u);
    ASSERT_GE(area.count, 1u);
    EXPECT_EQ(InetNtoa(area.addresses[0]), "127.0.0.1");

    AsyncGetHostByName(window, kNotify, "no.such.host.invalid", &area, sizeof area);
    PumpFor(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[1].error, 11000u);
}

// A ProcessMessages call with nothing pending must return rather than block, and data sent
// afterwards must still be delivered through the pump.
TEST_F(Notifications, IdlePumpStepReturnsAndDataWakesIt) {
    const SOCKET s = ConnectedSocket();
    seen.clear();
    Application().ProcessMessages();  // nothing pending: it must come back all the same
    EXPECT_TRUE(seen.empty());
    ::send(peer, "z", 1, 0);
    PumpFor(1);
    EXPECT_EQ(seen.size(), 1u);
    CloseSocket(s);
}

// Without Startup, socket calls fail with WSANOTINITIALISED. InetAddr still works: it turns dotted
// text into network order and gives kAddressNone for anything that is not an address.
TEST(SocketLayer, CallsFailUntilStarted) {
    EXPECT_EQ(Socket(), INVALID_SOCKET);
    EXPECT_EQ(GetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(InetAddr("10.1.2.3"), htonl(0x0A010203));
    EXPECT_EQ(InetAddr("not an address"), kAddressNone);
}
