#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/transport.h"

namespace tempest::net {

// Limits on what a server may send; going over one is an error.
struct ResponseLimits {
    std::size_t lineLength = 16384;
    std::size_t headerLines = 256;
    std::size_t bodyBytes = 16 * 1024 * 1024;
};

// The status line and header block of one response.
struct ResponseHead {
    std::string statusLine;
    int code = -1;  // -1 when the text after the first blank is not a number
    std::vector<std::pair<std::string, std::string>> headers;
    long long contentLength = -1;  // -1 when missing or not a number
    bool hasContentLengthHeader = false;
    bool chunked = false;
    bool hasLocation = false;
    bool keepAlive = true;  // false after Connection/Proxy-Connection: close or a close during the headers

    // The first header of that name (any case), trimmed.
    std::optional<std::string> Header(std::string_view name) const;
};

using BodySink = std::function<void(std::string_view)>;

// Reads lines and bodies from a transport through one buffer.
class ResponseReader {
public:
    ResponseReader(Transport& transport, ResponseLimits limits) : transport_(transport), limits_(limits) {}

    // A line ending at LF with a CR before it dropped; a close ends the line
    // where it is. Nullopt when the peer closed before any byte of it.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);

    // Status line and headers, skipping every 100 response. Throws
    // Error("Connection Closed Gracefully.") when the peer closes before a
    // status line.
    ResponseHead ReadHead(std::chrono::milliseconds timeout);

    // The body as the head frames it: Content-Length, chunked, or to the close.
    // A body cut short by a close throws "Connection Closed Gracefully.".
    void ReadBody(const ResponseHead& head, const BodySink& sink, std::chrono::milliseconds timeout);

private:
    bool Fill(std::chrono::milliseconds timeout);
    void ReadExactly(unsigned long long count, const BodySink& sink, std::chrono::milliseconds timeout);
    void Count(std::size_t bytes);

    Transport& transport_;
    ResponseLimits limits_;
    std::string buffer_;
    std::size_t start_ = 0;
    std::size_t bodyBytes_ = 0;
};

}  // namespace tempest::net
