#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "loopback_peer.h"

// A peer on 127.0.0.1 whose reply never ends. It answers the client's lines
// from a script (replies[0] on connecting, replies[i] after the i-th line; an
// empty entry sends nothing) and then sends the trickled line again and again,
// one every interval, until the client goes or the peer is destroyed.
class TricklingPeer {
public:
    TricklingPeer(std::vector<std::string> replies, std::string trickled,
                  std::chrono::milliseconds interval = std::chrono::milliseconds(50))
        : replies_(std::move(replies)), trickled_(std::move(trickled)), interval_(interval),
          listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), port_(BindToLoopback(listener_, 1)),
          thread_([this] { Run(); }) {}
    ~TricklingPeer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    TricklingPeer(const TricklingPeer&) = delete;
    TricklingPeer& operator=(const TricklingPeer&) = delete;

    int Port() const { return port_; }

private:
    // Everything ends by the stop flag or, should the test hang, by this bound.
    static constexpr auto kLongest = std::chrono::seconds(60);

    bool Waiting(std::chrono::steady_clock::time_point end) const {
        return !stop_ && std::chrono::steady_clock::now() < end;
    }

    void Run() {
        const auto end = std::chrono::steady_clock::now() + kLongest;
        int client = -1;
        while (client < 0 && Waiting(end)) {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(interval_.count())) > 0) client = ::accept(listener_, nullptr, nullptr);
        }
        if (client < 0) return;
        PeerConnection connection(client);
        std::size_t next = 0;
        const auto sendNext = [&] {
            if (next < replies_.size()) connection.Send(replies_[next++]);
        };
        sendNext();
        while (Waiting(end)) {
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(interval_.count())) > 0) {
                char chunk[4096];
                const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
                if (got <= 0) return;
                for (ssize_t i = 0; i < got; ++i)
                    if (chunk[i] == '\n') sendNext();
            } else if (next >= replies_.size() && !connection.Send(trickled_)) {
                return;
            }
        }
    }

    std::vector<std::string> replies_;
    std::string trickled_;
    std::chrono::milliseconds interval_;
    int listener_;
    int port_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
