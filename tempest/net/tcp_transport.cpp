/*
 * Opens a TCP client connection and moves bytes over it on a non-blocking socket, so every wait
 * goes through WaitForSocket and can hand control to the hook. The constructor resolves the host,
 * then tries each address with ConnectOne against one shared deadline. Send and Receive then loop
 * on the descriptor and wait only when the kernel reports it would block. Errno values become
 * SocketError through SocketErrorFromErrno, and a read that waits too long becomes Error("Read
 * Timeout").
 */
#include "net/tcp_transport.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/host_lookup.h"
#include "net/socket_error.h"

namespace tempest::net {

namespace {

using Clock = std::chrono::steady_clock;
// With a hook, a wait is cut into slices of this length so the hook runs about every 20 ms;
// without a hook, one poll covers the whole time-out.
constexpr std::chrono::milliseconds kSlice{20};

// A connect that ends by the deadline; the errno of the failure otherwise.
int ConnectOne(int fd, const addrinfo& address, Clock::time_point deadline, const WaitHook& hook) {
    if (connect(fd, address.ai_addr, address.ai_addrlen) == 0) return 0;
    // A non-blocking connect normally reports EINPROGRESS; any other errno is the final result for
    // this address.
    if (errno != EINPROGRESS) return errno;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The socket turning writable ends the connect either way, and SO_ERROR below tells success
    // (0) from failure. A deadline already passed gives a zero wait, not a negative one.
    if (!WaitForSocket(fd, true, std::max(left, std::chrono::milliseconds{0}), hook)) return ETIMEDOUT;
    int failure = 0;
    socklen_t size = sizeof failure;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0) return errno;
    return failure;
}

}  // namespace

bool WaitForSocket(int fd, bool forWriting, std::chrono::milliseconds timeout, const WaitHook& hook) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const auto slice = hook ? std::min(left, kSlice) : left;
        pollfd entry{fd, short(forWriting ? POLLOUT : POLLIN), 0};
        // Poll also counts an error or hang-up as ready, so true means the caller's next call will
        // report the outcome.
        const int ready = poll(&entry, 1, int(std::max<long long>(slice.count(), 0)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) throw SocketError(SocketErrorFromErrno(errno));
        // An EINTR or an expired slice lands here, and only the whole deadline ends the loop: a
        // 100 ms time-out with a hook runs about five 20 ms polls, calling the hook between them.
        if (Clock::now() >= deadline) return false;
        if (hook) hook();
    }
}

TcpTransport::TcpTransport(const std::string& host, int port, std::chrono::milliseconds connectTimeout, WaitHook hook)
    : hook_(std::move(hook)) {
    // The name's lookup counts toward the connect time-out.
    const auto deadline = Clock::now() + connectTimeout;
    const AddressList list = LookUpHost(host, port, deadline, hook_);
    // This is kept when every address fails, so the thrown error names the last failure; with no
    // address at all it stays ECONNREFUSED.
    int lastFailure = ECONNREFUSED;
    for (const addrinfo* address = list.get(); address; address = address->ai_next) {
        const int fd = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) {
            lastFailure = errno;
            continue;
        }
        lastFailure = ConnectOne(fd, *address, deadline, hook_);
        if (lastFailure == 0) {
            fd_ = fd;
            break;
        }
        close(fd);
        // The deadline is shared by all addresses, so once it has passed the remaining ones are
        // not tried.
        if (lastFailure == ETIMEDOUT && Clock::now() >= deadline) break;
    }
    if (fd_ < 0) throw SocketError(SocketErrorFromErrno(lastFailure));
    // The kernel sizes the socket buffers itself: a fixed 32 KiB window held
    // downloads to about two thirds of libcurl's speed even on loopback. Reads
    // still take 32 KiB at a time.
    const int on = 1;
    // TCP_NODELAY sends small writes such as a request head at once instead of holding them back
    // to merge with later data.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

TcpTransport::~TcpTransport() {
    if (fd_ >= 0) close(fd_);
}

void TcpTransport::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(std::size_t(sent));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A full send buffer waits up to 30 s for room, whatever time-out the caller uses for
            // reads.
            if (!WaitForSocket(fd_, true, std::chrono::seconds(30), hook_)) throw SocketError(kConnectionTimedOut);
        } else if (errno != EINTR) {
            throw SocketError(SocketErrorFromErrno(errno));
        }
    }
}

std::size_t TcpTransport::Receive(char* buffer, std::size_t capacity, std::chrono::milliseconds timeout) {
    for (;;) {
        const ssize_t got = recv(fd_, buffer, capacity, 0);
        // 0 means the peer closed and is passed on as Transport requires.
        if (got >= 0) return std::size_t(got);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) throw SocketError(SocketErrorFromErrno(errno));
        // Waits up to timeout for readability, then the loop tries recv again.
        if (!WaitForSocket(fd_, false, timeout, hook_)) throw Error("Read Timeout");
    }
}

}  // namespace tempest::net
