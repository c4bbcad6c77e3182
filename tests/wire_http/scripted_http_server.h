#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "loopback_peer.h"

// A web server on 127.0.0.1 that plays a script: for each connection in turn it
// reads one request (header and Content-Length bytes), records the exact
// bytes, sends the scripted reply and closes. Every wait has a deadline, so a
// broken client fails its test instead of hanging it.
class ScriptedHttpServer {
public:
    static constexpr int kDeadlineMs = 10000;

    struct Exchange {
        std::string reply;
        // Keep the connection until the client closes it, as a keep-alive
        // server would, instead of closing after the reply.
        bool holdOpen = false;
    };
    struct Seen {
        std::string request;
        bool clientClosedFirst = false;  // with holdOpen: the client hung up before the deadline
    };

    explicit ScriptedHttpServer(std::vector<Exchange> script)
        : script_(std::move(script)),
          listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
          port_(BindToLoopback(listener_, 4)) {
        if (port_ < 0) throw std::runtime_error("scripted server cannot listen");
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedHttpServer() {
        Finish();
        ::close(listener_);
    }
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Waits until the script has run (or its deadlines passed) and returns what
    // each connection sent.
    const std::vector<Seen>& Finish() {
        if (thread_.joinable()) thread_.join();
        return seen_;
    }

    // True when a client connected beyond the script.
    bool ConnectionWaiting() {
        Finish();
        pollfd p{listener_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }

private:
    static bool WaitReadable(int fd, std::chrono::steady_clock::time_point end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        return left.count() > 0 && ::poll(&p, 1, static_cast<int>(left.count())) > 0;
    }

    // Bytes until the blank line, then as many as its Content-Length says.
    static std::string ReadRequest(int fd) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
        std::string got;
        std::size_t wanted = std::string::npos;
        while (got.size() < wanted && WaitReadable(fd, end)) {
            char chunk[65536];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            got.append(chunk, static_cast<std::size_t>(n));
            const std::size_t blank = got.find("\r\n\r\n");
            if (wanted == std::string::npos && blank != std::string::npos)
                wanted = blank + 4 + ContentLength(got.substr(0, blank + 2));
        }
        return got;
    }

    static std::size_t ContentLength(const std::string& header) {
        const std::string field = "\r\nContent-Length: ";
        const std::size_t at = header.find(field);
        return at == std::string::npos ? 0 : std::strtoul(header.c_str() + at + field.size(), nullptr, 10);
    }

    static bool WaitForClientClose(int fd) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
        while (WaitReadable(fd, end)) {
            char chunk[4096];
            if (::recv(fd, chunk, sizeof chunk, 0) <= 0) return true;
        }
        return false;
    }

    void Serve() {
        for (const Exchange& exchange : script_) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
            if (!WaitReadable(listener_, end)) return;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            // A client that stops reading must not block the script for ever.
            const timeval sendLimit{kDeadlineMs / 1000, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
            Seen seen;
            seen.request = ReadRequest(fd);
            ::send(fd, exchange.reply.data(), exchange.reply.size(), MSG_NOSIGNAL);
            if (exchange.holdOpen) seen.clientClosedFirst = WaitForClientClose(fd);
            ::close(fd);
            seen_.push_back(std::move(seen));
        }
    }

    std::vector<Exchange> script_;
    std::vector<Seen> seen_;
    int listener_;
    int port_;
    std::thread thread_;
};
