#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A one-connection server on 127.0.0.1 that runs a script against the client.
// Every wait has a deadline, so a broken client fails the test instead of hanging it.
class PeerConnection {
public:
    explicit PeerConnection(int fd) : fd_(fd) {}
    ~PeerConnection() { Close(); }

    // False once the client has gone.
    bool Send(const std::string& bytes) {
        return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    static void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // Reads until count bytes arrived, the client closed, or the deadline passed.
    std::string ReadAtLeast(std::size_t count, int deadlineMs = 5000) {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        while (got.size() < count && fd_ >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char chunk[65536];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }
    std::string ReadUntilClosed(int deadlineMs = 5000) { return ReadAtLeast(static_cast<std::size_t>(-1), deadlineMs); }

    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // Closes with a reset instead of an orderly end.
    void Reset() {
        if (fd_ < 0) return;
        const linger abortive{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        Close();
    }
    // Sends give up after ms when the client stops reading.
    void LimitSendWait(int ms) {
        const timeval limit{ms / 1000, (ms % 1000) * 1000};
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    }

private:
    int fd_;
};

// 127.0.0.1 at port (0: the system picks one when bound).
inline sockaddr_in LoopbackAddress(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Binds fd to 127.0.0.1 on a port the system picks (listening with backlog,
// unless it is negative) and returns that port; -1 on failure.
inline int BindToLoopback(int fd, int backlog = -1) {
    sockaddr_in a = LoopbackAddress(0);
    socklen_t length = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (backlog >= 0 && ::listen(fd, backlog) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
        return -1;
    return ntohs(a.sin_port);
}

// Starts a connect of fd to a port on 127.0.0.1; true when it completed at once.
inline bool StartConnectToLoopback(int fd, int port) {
    const sockaddr_in a = LoopbackAddress(port);
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
}

// A blocking client connection to a port on 127.0.0.1; -1 when refused.
inline int ConnectToLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (StartConnectToLoopback(fd, port)) return fd;
    ::close(fd);
    return -1;
}

// A blocking connection to 127.0.0.1:port from a local address of the
// loopback network (127.0.0.2, ...), so the server sees whom it serves; -1 on failure.
inline int ConnectFrom(const char* localAddress, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, localAddress, &local.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 && StartConnectToLoopback(fd, port))
        return fd;
    ::close(fd);
    return -1;
}

// A client connection to a port on 127.0.0.1 started without waiting for it.
inline int ConnectToLoopbackNonBlocking(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    StartConnectToLoopback(fd, port);
    return fd;
}

// Accepts and closes whatever waits in a listener's queue.
inline void DrainAcceptQueue(int listener) {
    for (;;) {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return;
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        ::close(fd);
    }
}

class LoopbackPeer {
public:
    using Script = std::function<void(PeerConnection&)>;

    explicit LoopbackPeer(Script script, int backlog = 1)
        : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), port_(BindToLoopback(listener_, backlog)) {
        if (port_ < 0) throw std::runtime_error("loopback peer cannot listen");
        if (script) thread_ = std::thread([this, script] { Serve(script); });
    }
    ~LoopbackPeer() {
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int Port() const { return port_; }
    int Listener() const { return listener_; }

private:
    void Serve(const Script& script) {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return;
        PeerConnection connection(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
        script(connection);
    }

    int listener_;
    int port_;
    std::thread thread_;
};

// A server on 127.0.0.1 that serves each connection on a thread of its own
// with the same script, until destroyed.
class LoopbackServer {
public:
    explicit LoopbackServer(LoopbackPeer::Script script, int backlog = 128)
        : peer_(nullptr, backlog), script_(std::move(script)), acceptor_([this] { AcceptUntilStopped(); }) {}
    ~LoopbackServer() {
        stop_ = true;
        acceptor_.join();
        for (std::thread& t : connections_) t.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return peer_.Port(); }
    int Served() const { return served_; }

private:
    void AcceptUntilStopped() {
        while (!stop_) {
            pollfd p{peer_.Listener(), POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept4(peer_.Listener(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++served_;
            connections_.emplace_back([this, fd] {
                PeerConnection connection(fd);
                script_(connection);
            });
        }
    }

    LoopbackPeer peer_;
    LoopbackPeer::Script script_;
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};
