#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loopback_peer.h"

// A one-connection server on 127.0.0.1 that plays a script of a line-based
// protocol: it sends the greeting (an empty one closes the connection), then
// answers every command line with the next reply of the script (a reply may
// span lines). After a reply starting with the dialect's data reply it reads
// the block up to the lone "." line, which the next reply answers. An empty
// reply closes the connection instead, as does one ending with kThenClose
// after it is sent. Everything received is recorded byte for byte.
class ScriptedLineServer {
public:
    static constexpr std::string_view kThenClose = "<close>";

    struct Dialect {
        std::string dataReply;  // the reply after which a block ending with "." comes
        std::string quitReply;  // answers a QUIT after the script; empty: none
    };

    ScriptedLineServer(Dialect dialect, std::string greeting, std::vector<std::string> replies)
        : received_(std::make_shared<std::string>()) {
        peer_.emplace([dialect = std::move(dialect), greeting = std::move(greeting), replies = std::move(replies),
                       received = received_](PeerConnection& connection) {
            std::string pending;
            // Reads up to and including end; empty when the client went away.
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
            if (greeting.empty() || !connection.Send(greeting)) return;
            bool inBlock = false;
            for (const std::string& reply : replies) {
                if (readUntil(inBlock ? "\r\n.\r\n" : "\r\n").empty()) return;
                if (reply.empty()) return;
                if (reply.ends_with(kThenClose)) {
                    connection.Send(reply.substr(0, reply.size() - kThenClose.size()));
                    return;
                }
                if (!connection.Send(reply)) return;
                inBlock = reply.starts_with(dialect.dataReply);
            }
            if (!dialect.quitReply.empty() && readUntil("\r\n") == "QUIT\r\n") connection.Send(dialect.quitReply);
            // Whatever the client still sends is recorded until it closes.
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
