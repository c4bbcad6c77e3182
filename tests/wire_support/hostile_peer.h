#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loopback_peer.h"

// One connection of a HostilePeer as its script sees it: waits for what the
// client sends (recording every byte) and answers the way a broken, slow or
// malicious server would.
class HostileConnection {
public:
    static constexpr int kDeadlineMs = 5000;

    HostileConnection(PeerConnection& connection, std::function<void(const std::string&)> record)
        : connection_(connection), record_(std::move(record)) {
        connection_.LimitSendWait(kDeadlineMs);
    }

    // Reads up to and including end; empty when the client went away first.
    std::string AwaitText(std::string_view end) {
        std::size_t from = 0;
        std::size_t found;
        while ((found = pending_.find(end, from)) == std::string::npos) {
            // Only the new bytes, and the tail an end could start in, are searched again.
            from = pending_.size() >= end.size() ? pending_.size() - end.size() + 1 : 0;
            if (!ReadMore()) return {};
        }
        const std::size_t stop = found + end.size();
        std::string taken = pending_.substr(0, stop);
        pending_.erase(0, stop);
        return taken;
    }
    std::string AwaitLine() { return AwaitText("\n"); }
    // Reads count bytes; fewer when the client went away first.
    std::string AwaitBytes(std::size_t count) {
        while (pending_.size() < count && ReadMore()) {
        }
        std::string taken = pending_.substr(0, count);
        pending_.erase(0, taken.size());
        return taken;
    }
    // An HTTP request header and as many bytes as its Content-Length announces.
    std::string AwaitRequest() {
        std::string request = AwaitText("\r\n\r\n");
        const std::string field = "\r\nContent-Length: ";
        const std::size_t at = request.find(field);
        return request + AwaitBytes(at == std::string::npos ? 0 : std::stoul(request.substr(at + field.size())));
    }

    // False once the client has gone.
    bool Send(const std::string& bytes) { return connection_.Send(bytes); }
    // One byte at a time, so that every read of the client sees a fragment.
    bool Trickle(const std::string& bytes) {
        for (char c : bytes) {
            if (!connection_.Send(std::string(1, c))) return false;
            PeerConnection::Pause(1);
        }
        return true;
    }
    // Repeats chunk until the client stops taking it or limit bytes went out;
    // returns the bytes sent.
    std::int64_t SendEndless(const std::string& chunk, std::int64_t limit) {
        std::int64_t sent = 0;
        while (sent < limit && connection_.Send(chunk)) sent += static_cast<std::int64_t>(chunk.size());
        return sent;
    }
    void Close() { connection_.Close(); }
    void Reset() { connection_.Reset(); }
    // Whatever the client still sends is recorded until it closes.
    void AwaitClientClose() { record_(connection_.ReadUntilClosed(kDeadlineMs)); }

private:
    // False when the client went away.
    bool ReadMore() {
        const std::string chunk = connection_.ReadAtLeast(1, kDeadlineMs);
        if (chunk.empty()) return false;
        record_(chunk);
        pending_ += chunk;
        return true;
    }

    PeerConnection& connection_;
    std::function<void(const std::string&)> record_;
    std::string pending_;
};

// A server on 127.0.0.1 that runs a script against every client that
// connects, each on a thread of its own, and records what each one sent.
class HostilePeer {
public:
    using Script = std::function<void(HostileConnection&)>;

    explicit HostilePeer(Script script) {
        server_.emplace([this, script = std::move(script)](PeerConnection& connection) {
            const std::size_t index = NewRecord();
            HostileConnection hostile(connection, [this, index](const std::string& bytes) {
                std::lock_guard lock(mutex_);
                received_[index] += bytes;
            });
            script(hostile);
        });
    }

    int Port() const { return server_->Port(); }
    std::string Address() const { return "127.0.0.1:" + std::to_string(Port()); }

    // Waits for every script to end; then what each connection sent, in the
    // order they were accepted.
    std::vector<std::string> Received() {
        server_.reset();
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    std::size_t NewRecord() {
        std::lock_guard lock(mutex_);
        received_.emplace_back();
        return received_.size() - 1;
    }

    std::mutex mutex_;
    std::vector<std::string> received_;
    std::optional<LoopbackServer> server_;
};
