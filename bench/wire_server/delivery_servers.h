#pragma once

// The two servers the benchmarks of this folder set side by side: the message
// server, and a plain thread-per-connection server written with POSIX
// sockets that speaks the same protocol; and the client's one delivery.
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "protocols/msg_components.h"

inline const std::string kDelivery = "0003Bob0002Hi";
inline const std::string kAck = "OK              ";

inline sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A client connection to 127.0.0.1; -1 when refused.
inline int ConnectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = Loopback(port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return fd;
    close(fd);
    return -1;
}

inline bool ReadFully(int fd, char* buffer, std::size_t count) {
    while (count > 0) {
        const ssize_t got = recv(fd, buffer, count, 0);
        if (got <= 0) return false;
        buffer += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

// Sends the delivery on a connection and reads the 16-byte acknowledgement.
inline bool Deliver(int fd) {
    char ack[16];
    return send(fd, kDelivery.data(), kDelivery.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(kDelivery.size()) &&
           ReadFully(fd, ack, sizeof ack) && std::string(ack, sizeof ack) == kAck;
}

// One delivery the way TCVMsg makes it: connect, send, read the 16 bytes, close.
inline bool DeliverOnce(int port) {
    const int fd = ConnectTo(port);
    if (fd < 0) return false;
    const bool ok = Deliver(fd);
    close(fd);
    return ok;
}

// Starts the message server on a free port of 127.0.0.1; returns the port.
inline int StartOnLoopback(cvwire::TCVMSGServ& server) {
    server.Port = 0;
    server.BindAddress = "127.0.0.1";
    server.EndLoad();
    int high = 0, low = 0;
    std::sscanf(server.GetPortString().c_str(), ",%d,%d", &high, &low);
    return high * 256 + low;
}

// The baseline: an accepting thread and a thread per connection with blocking
// reads, the same protocol and the same wait for the client's close.
class PlainServer {
public:
    PlainServer() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener_, SOMAXCONN);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { AcceptUntilStopped(); });
    }
    ~PlainServer() {
        stop_ = true;
        acceptor_.join();
        for (std::thread& t : connections_) t.join();
        close(listener_);
    }
    int Port() const { return port_; }
    int Delivered() const { return delivered_; }

private:
    void AcceptUntilStopped() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) connections_.emplace_back([this, fd] { Serve(fd); });
        }
    }
    void Serve(int fd) {
        std::string from, message;
        if (ReadCounted(fd, from) && ReadCounted(fd, message)) {
            ++delivered_;
            send(fd, kAck.data(), kAck.size(), MSG_NOSIGNAL);
            char rest[64];
            while (recv(fd, rest, sizeof rest, 0) > 0) {
            }
        }
        close(fd);
    }
    static bool ReadCounted(int fd, std::string& text) {
        char field[5] = {};
        if (!ReadFully(fd, field, 4)) return false;
        text.resize(static_cast<std::size_t>(std::max(0, std::atoi(field))));
        return ReadFully(fd, text.data(), text.size());
    }

    int listener_;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> delivered_{0};
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};
