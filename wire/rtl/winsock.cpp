/*
 * Implements the socket layer's calls over POSIX IPv4 sockets. Most calls first check the start-up
 * count, then make the system call and turn errno into the layer's error numbers, stored per
 * thread for GetLastError. Calls that create, close, connect, listen, accept, send or receive also
 * report to the socket notifier, so that posted notifications can be re-enabled or paused. Accept,
 * Recv and RecvFrom save errno before those reports and restore it before converting. Name lookups
 * go to the host lookup module, either blocking or through a worker thread.
 */
#include "rtl/winsock.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "rtl/host_lookup.h"
#include "rtl/socket_notifier.h"

namespace cvwire::winsock {

namespace {

// Atomic, so that Startup and Cleanup may be called from any thread.
std::atomic<int> startCount{0};
// thread_local, so each thread reads back only the errors of its own calls.
thread_local int lastError = 0;

// Version 1.1. Major and minor are both 1, with the major in the low byte.
constexpr std::uint16_t kVersion11 = 0x0101;
// 65535 minus the 20-byte IPv4 header and the 8-byte UDP header.
constexpr std::uint16_t kMaxUdpDatagram = 65507;

// Every call fails this way while the layer is not started.
bool Started() {
    if (startCount.load() > 0) return true;
    lastError = WSANOTINITIALISED;
    return false;
}

int FailWith(int error) {
    lastError = error;
    return SOCKET_ERROR;
}

int FailFromErrno() { return FailWith(ErrorFromErrno(errno)); }

// Port and address are already in network order, so they are copied unchanged.
sockaddr_in ToPosix(const SockAddrIn& address) {
    sockaddr_in a{};
    a.sin_family = static_cast<sa_family_t>(AF_INET);
    a.sin_port = address.port;
    a.sin_addr.s_addr = address.address;
    return a;
}

SockAddrIn FromPosix(const sockaddr_in& a) {
    return SockAddrIn{kInternetFamily, a.sin_port, a.sin_addr.s_addr};
}

bool IsDescriptorShortage(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

std::uint16_t MaxSockets() {
    rlimit limit{};
    // A failed query or a limit above 0xFFFF is reported as 0xFFFF, so a limit of 1048576 gives
    // 65535 while a limit of 1024 gives 1024.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur > 0xFFFF) return 0xFFFF;
    return static_cast<std::uint16_t>(limit.rlim_cur);
}

}  // namespace

int Startup(std::uint16_t versionRequested, WSAData& data) {
    // The low byte is the major version, so 0x0200 is refused and 0x0202 is accepted but answered
    // with 1.1. A refusal is returned directly, is not stored for GetLastError and does not count
    // as a start.
    if ((versionRequested & 0xFF) < 1) return WSAVERNOTSUPPORTED;
    ++startCount;
    data.version = kVersion11;
    data.highVersion = kVersion11;
    data.description = "cvwire sockets on POSIX";
    data.systemStatus = "Running";
    data.maxSockets = MaxSockets();
    data.maxUdpDatagram = kMaxUdpDatagram;
    return 0;
}

int Cleanup() {
    if (!Started()) return SOCKET_ERROR;
    // Lookups still running end on their own threads; nobody waits for them.
    --startCount;
    return 0;
}

int GetLastError() { return lastError; }
void SetLastError(int error) { lastError = error; }

SOCKET Socket(SocketType type) {
    if (!Started()) return INVALID_SOCKET;
    const bool datagram = type == SocketType::Datagram;
    // SOCK_CLOEXEC keeps the descriptor from passing to programs started with exec.
    const int fd = datagram ? socket(PF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP)
                            : socket(PF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        FailFromErrno();
        return INVALID_SOCKET;
    }
    detail::NoteSocketCreated(fd, false, datagram);
    return fd;
}

int CloseSocket(SOCKET s) {
    if (!Started()) return SOCKET_ERROR;
    // The notifier is told first, while the number still names this socket. After close, the
    // system may hand the same number to a new descriptor.
    detail::NoteSocketClosed(s);
    return close(s) == 0 ? 0 : FailFromErrno();
}

int Connect(SOCKET s, const SockAddrIn& address) {
    if (!Started()) return SOCKET_ERROR;
    const sockaddr_in a = ToPosix(address);
    const int result = connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    // errno is read only when connect failed. Both an immediate connect and one under way are
    // reported to the notifier, and EINPROGRESS then fails as WSAEWOULDBLOCK.
    if (result == 0 || errno == EINPROGRESS) detail::NoteConnectStarted(s);
    if (result == 0) return 0;
    return FailFromErrno();
}

int Bind(SOCKET s, const SockAddrIn& address) {
    if (!Started()) return SOCKET_ERROR;
    const sockaddr_in a = ToPosix(address);
    return bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 ? 0 : FailFromErrno();
}

int Listen(SOCKET s, int backlog) {
    if (!Started()) return SOCKET_ERROR;
    if (listen(s, backlog) != 0) return FailFromErrno();
    detail::NoteListening(s);
    return 0;
}

SOCKET Accept(SOCKET s, SockAddrIn* peer) {
    if (!Started()) return INVALID_SOCKET;
    sockaddr_in a{};
    socklen_t length = sizeof a;
    // An accepted socket is non-blocking only when its listener is.
    const int flags = SOCK_CLOEXEC | (detail::IsNonBlocking(s) ? SOCK_NONBLOCK : 0);
    const int fd = accept4(s, reinterpret_cast<sockaddr*>(&a), &length, flags);
    // Saved because the notifier calls below may change errno.
    const int savedErrno = errno;
    // Re-armed at once, a listener short of descriptors would be told again
    // and again of the connection it cannot take.
    if (fd < 0 && IsDescriptorShortage(savedErrno))
        detail::PauseAccepting(s);
    else
        detail::ReenableEvents(s, FD_ACCEPT);
    if (fd < 0) {
        errno = savedErrno;
        FailFromErrno();
        return INVALID_SOCKET;
    }
    detail::NoteSocketCreated(fd, true);
    if (peer != nullptr) *peer = FromPosix(a);
    return fd;
}

int Send(SOCKET s, const void* data, int length) {
    if (!Started()) return SOCKET_ERROR;
    const ssize_t sent = send(s, data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<int>(sent);
    // MSG_NOSIGNAL makes a write to a dropped connection fail with EPIPE instead of raising
    // SIGPIPE.
    if (errno == EWOULDBLOCK || errno == EAGAIN) detail::NoteSendWouldBlock(s);
    return FailFromErrno();
}

int Recv(SOCKET s, void* buffer, int length, bool peek) {
    if (!Started()) return SOCKET_ERROR;
    const ssize_t got = recv(s, buffer, static_cast<std::size_t>(length), peek ? MSG_PEEK : 0);
    const int savedErrno = errno;
    // FD_READ and FD_OOB are re-enabled whatever recv returned, including a failure.
    detail::ReenableEvents(s, FD_READ | FD_OOB);
    if (got >= 0) return static_cast<int>(got);
    if (savedErrno == EWOULDBLOCK || savedErrno == EAGAIN) detail::NoteReceiveWouldBlock(s);
    errno = savedErrno;
    return FailFromErrno();
}

int SendTo(SOCKET s, const void* data, int length, const SockAddrIn& to) {
    if (!Started()) return SOCKET_ERROR;
    const sockaddr_in a = ToPosix(to);
    const ssize_t sent = sendto(s, data, static_cast<std::size_t>(length), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&a), sizeof a);
    return sent >= 0 ? static_cast<int>(sent) : FailFromErrno();
}

int RecvFrom(SOCKET s, void* buffer, int length, SockAddrIn* from, int* datagramLength) {
    if (!Started()) return SOCKET_ERROR;
    sockaddr_in a{};
    socklen_t addressLength = sizeof a;
    // With MSG_TRUNC the result is the datagram's real length, even when longer.
    const ssize_t got = recvfrom(s, buffer, static_cast<std::size_t>(length), MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&a), &addressLength);
    const int savedErrno = errno;
    detail::ReenableEvents(s, FD_READ);
    if (got < 0) {
        if (savedErrno == EWOULDBLOCK || savedErrno == EAGAIN) detail::NoteReceiveWouldBlock(s);
        errno = savedErrno;
        return FailFromErrno();
    }
    if (from != nullptr) *from = FromPosix(a);
    if (datagramLength != nullptr) *datagramLength = static_cast<int>(got);
    // Example: a 100-byte datagram with length 64 leaves 64 bytes in the buffer and sets
    // *datagramLength to 100. The call then fails with WSAEMSGSIZE; from and datagramLength are
    // filled before it fails.
    return got > length ? FailWith(WSAEMSGSIZE) : static_cast<int>(got);
}

int SetLinger(SOCKET s, bool on, std::uint16_t seconds) {
    if (!Started()) return SOCKET_ERROR;
    const linger value{on ? 1 : 0, seconds};
    return setsockopt(s, SOL_SOCKET, SO_LINGER, &value, sizeof value) == 0 ? 0 : FailFromErrno();
}

int SetReceiveLowWater(SOCKET s, int bytes) {
    if (!Started()) return SOCKET_ERROR;
    return setsockopt(s, SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes) == 0 ? 0 : FailFromErrno();
}

bool PeerClosed(SOCKET s) {
    // A zero timeout means the check never blocks. POLLHUP and POLLERR are reported even though
    // only POLLRDHUP is asked for. There is no start-up check here.
    pollfd p{s, POLLRDHUP, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

int SetReuseAddress(SOCKET s, bool on) {
    if (!Started()) return SOCKET_ERROR;
    const int value = on ? 1 : 0;
    return setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &value, sizeof value) == 0 ? 0 : FailFromErrno();
}

int GetSockName(SOCKET s, SockAddrIn& address) {
    if (!Started()) return SOCKET_ERROR;
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) != 0) return FailFromErrno();
    address = FromPosix(a);
    return 0;
}

int GetHostName(std::string& name) {
    if (!Started()) return SOCKET_ERROR;
    char text[256] = {};
    // Passing one byte less than the zeroed buffer keeps a terminating NUL even if the name is
    // cut.
    if (gethostname(text, sizeof text - 1) != 0) return FailFromErrno();
    name = text;
    return 0;
}

int GetHostByName(const std::string& name, std::vector<std::uint32_t>& addresses) {
    if (!Started()) return SOCKET_ERROR;
    const int error = detail::ResolveName(name, addresses);
    return error == 0 ? 0 : FailWith(error);
}

std::uint32_t InetAddr(const std::string& text) {
    in_addr address{};
    // Text inet_aton rejects gives kAddressNone.
    return inet_aton(text.c_str(), &address) != 0 ? address.s_addr : kAddressNone;
}

std::string InetNtoa(std::uint32_t address) {
    const auto* b = reinterpret_cast<const unsigned char*>(&address);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]);
}

std::uint16_t Htons(std::uint16_t value) { return htons(value); }
std::uint16_t Ntohs(std::uint16_t value) { return ntohs(value); }

int AsyncSelect(SOCKET s, HWND window, std::uint32_t msg, long mask) {
    if (!Started()) return SOCKET_ERROR;
    const int error = detail::SelectNotifications(s, window, msg, mask);
    return error == 0 ? 0 : FailWith(error);
}

std::uintptr_t AsyncGetHostByName(HWND window, std::uint32_t msg, const std::string& name, void* buffer,
                                  int bufferLength) {
    // 0 is the failure handle, with WSANOTINITIALISED set.
    if (!Started()) return 0;
    return detail::StartHostLookup(window, msg, name, buffer, bufferLength);
}

int CancelAsyncRequest(std::uintptr_t handle) {
    if (!Started()) return SOCKET_ERROR;
    // Any request the lookup module does not cancel fails with WSAEINVAL.
    return detail::CancelHostLookup(handle) ? 0 : FailWith(WSAEINVAL);
}

}  // namespace cvwire::winsock
