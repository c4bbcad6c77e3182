#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loopback_peer.h"

// A one-connection mail server on 127.0.0.1 that plays a script: it sends the
// greeting, then answers every command line with the next reply of the script
// (a reply may span lines). After a reply starting "354" it first reads the
// message text up to the lone "." line. An empty reply closes the connection
// instead; a reply ending with kThenClose is sent and then the connection
// closes. Everything received is recorded byte for byte.
class ScriptedMailServer {
public:
    static constexpr std::string_view kThenClose = "<close>";

    ScriptedMailServer(std::string greeting, std::vector<std::string> replies)
        : received_(std::make_shared<std::string>()) {
        auto received = received_;
        peer_.emplace([greeting, replies, received](PeerConnection& connection) {
            std::string pending;
            // The next line from the client, CR LF included; empty when it went away.
            const auto readUntil = [&](const std::string& end) {
                while (pending.find(end) == std::string::npos) {
                    const std::string chunk = connection.ReadAtLeast(1);
                    if (chunk.empty()) return std::string();
                    received->append(chunk);
                    pending += chunk;
                }
                const std::size_t stop = pending.find(end) + end.size();
                std::string taken = pending.substr(0, stop);
                pending.erase(0, stop);
                return taken;
            };
            if (!connection.Send(greeting)) return;
            bool afterData = false;
            for (const std::string& reply : replies) {
                // The text after DATA ends with the "." line, which the next reply answers.
                if (!afterData && readUntil("\r\n").empty()) return;
                if (reply.empty()) return;
                if (reply.ends_with(kThenClose)) {
                    connection.Send(reply.substr(0, reply.size() - kThenClose.size()));
                    return;
                }
                if (!connection.Send(reply)) return;
                afterData = reply.starts_with("354");
                if (afterData && readUntil("\r\n.\r\n").empty()) return;
            }
            // Whatever the client still sends (e.g. QUIT) is recorded until it closes.
            received->append(pending);
            received->append(connection.ReadUntilClosed(2000));
        });
    }

    int Port() const { return peer_->Port(); }

    // Waits for the script to end; then all bytes the client sent.
    const std::string& Received() {
        peer_.reset();
        return *received_;
    }

private:
    std::shared_ptr<std::string> received_;
    std::optional<LoopbackPeer> peer_;
};
