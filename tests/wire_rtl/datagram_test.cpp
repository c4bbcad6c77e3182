// Datagram sockets: announced datagrams, senders' addresses, oversized ones.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "loopback_peer.h"
#include "rtl/application.h"
#include "rtl/window.h"
#include "rtl/winsock.h"

// Passed to posix_spawnp so socat runs with this process's environment.
extern char** environ;

using namespace cvwire;
using namespace cvwire::winsock;
using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t kNotify = WM_USER + 2;
// Global because CountReads is a plain window procedure with no access to the fixture.
int readNotifications = 0;

// Counts only FD_READ events carried by kNotify and ignores every other message.
LRESULT CountReads(HWND, std::uint32_t msg, WPARAM, LPARAM lParam) {
    if (msg == kNotify && SelectEvent(lParam) == static_cast<unsigned>(FD_READ)) ++readNotifications;
    return 0;
}

// A datagram socket bound to 127.0.0.1 with read notifications to a window.
class Datagrams : public ::testing::Test {
protected:
    // Binding to port 0 lets the system choose the port, and GetSockName reads it back into local
    // so senders know where to send.
    void SetUp() override {
        WSAData data;
        ASSERT_EQ(Startup(0x0101, data), 0);
        RegisterWindowClass("DatagramWindowClass", CountReads);
        window = CreateHiddenWindow("DatagramWindowClass");
        readNotifications = 0;
        socket = Socket(SocketType::Datagram);
        ASSERT_NE(socket, INVALID_SOCKET);
        ASSERT_EQ(Bind(socket, SockAddrIn{kInternetFamily, 0, htonl(INADDR_LOOPBACK)}), 0);
        ASSERT_EQ(GetSockName(socket, local), 0);
        ASSERT_EQ(AsyncSelect(socket, window, kNotify, FD_READ), 0);
    }
    void TearDown() override {
        CloseSocket(socket);
        DestroyWindow(window);
        Cleanup();
    }

    // Pumps until a read notification arrived or the deadline passed.
    bool PumpUntilRead(std::chrono::milliseconds deadline) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (readNotifications == 0 && std::chrono::steady_clock::now() < end) Application().ProcessMessages();
        return readNotifications > 0;
    }

    HWND window = 0;
    SOCKET socket = INVALID_SOCKET;
    SockAddrIn local;
};

// A UDP port on 127.0.0.1 that was free a moment ago.
int FreeUdpPort() {
    // A possible race: another process can take the port between close and socat's bind.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int port = BindToLoopback(fd);
    ::close(fd);
    return port;
}

}  // namespace

TEST_F(Datagrams, GoesOutAndComesBackThroughSocatWithItsSendersAddress) {
    const int port = FreeUdpPort();
    // With RECVFROM, socat answers each datagram by running cat, which echoes it to the sender; -T
    // 10 stops socat after 10 seconds without traffic.
    const std::string address = "UDP4-RECVFROM:" + std::to_string(port) + ",bind=127.0.0.1";
    const char* argv[] = {"socat", "-T", "10", address.c_str(), "EXEC:cat", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "socat", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0)
        << "socat is not installed";
    const SockAddrIn echo{kInternetFamily, Htons(static_cast<std::uint16_t>(port)), htonl(INADDR_LOOPBACK)};
    // Until socat listens, what is sent is lost: send again until an answer comes.
    bool answered = false;
    // Up to 25 tries of 200 ms each, about 5 seconds in all, before giving up.
    for (int attempt = 0; attempt < 25 && !answered; ++attempt) {
        ASSERT_EQ(SendTo(socket, "ping", 4, echo), 4);
        answered = PumpUntilRead(200ms);
    }
    // socat is stopped and reaped before any assertion, so a failure does not leave it running.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(answered);
    char buffer[2048];
    SockAddrIn from;
    ASSERT_EQ(RecvFrom(socket, buffer, sizeof buffer, &from), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");
    EXPECT_EQ(InetNtoa(from.address), "127.0.0.1");
    // The sender's port must be socat's bound port, converted from network order.
    EXPECT_EQ(Ntohs(from.port), port);
}

// An empty datagram returns 0 and still raises a read notification. 2048 bytes fit the buffer
// exactly, while 3000 bytes give SOCKET_ERROR with WSAEMSGSIZE.
TEST_F(Datagrams, OversizedDatagramIsReportedNotSilentlyCut) {
    const struct {
        std::size_t size;
        int result;
        int error;
    } cases[] = {
        {0, 0, 0},
        {2048, 2048, 0},
        {3000, SOCKET_ERROR, WSAEMSGSIZE},
    };
    const int sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The plain POSIX socket sends to the port SetUp read into local, which is held in network
    // order.
    const sockaddr_in to = LoopbackAddress(ntohs(local.port));
    for (const auto& c : cases) {
        readNotifications = 0;
        std::string datagram(c.size, 'd');
        // The last byte differs, so a datagram shortened by one byte no longer matches.
        if (!datagram.empty()) datagram.back() = 'e';
        ASSERT_EQ(::sendto(sender, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(c.size));
        ASSERT_TRUE(PumpUntilRead(5000ms)) << c.size;
        std::vector<char> buffer(2048, 'x');
        SockAddrIn from;
        int length = -1;
        EXPECT_EQ(RecvFrom(socket, buffer.data(), 2048, &from, &length), c.result) << c.size;
        if (c.error != 0) {
            EXPECT_EQ(GetLastError(), c.error);
        }
        // Even for 3000 bytes, length reports the full datagram size, not the 2048 bytes copied.
        EXPECT_EQ(length, static_cast<int>(c.size));
        const std::size_t kept = std::min<std::size_t>(c.size, 2048);
        EXPECT_EQ(std::string(buffer.data(), kept), datagram.substr(0, kept)) << c.size;
        EXPECT_EQ(InetNtoa(from.address), "127.0.0.1");
    }
    ::close(sender);
}
