/*
 * Reads HTTP responses from a Transport through one buffer, in which start_ marks the first unread
 * byte. Fill appends up to kChunk received bytes, ReadLine cuts lines out of the buffer, and
 * ReadHead gathers the status line and headers. ReadBody delivers the body to the sink by
 * Content-Length, by chunks or until the peer closes. Bytes left over after one response stay
 * buffered for the next, and bodyBytes_ counts each body against limits_.bodyBytes.
 */
#include "net/response_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "common/error.h"

namespace tempest::net {

namespace {

constexpr std::size_t kChunk = 32768;
const char* const kClosed = "Connection Closed Gracefully.";

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           }) != text.end();
}

int StatusCode(const std::string& line) {
    const auto blank = line.find(' ');
    if (blank == std::string::npos) return -1;
    const auto end = line.find(' ', blank + 1);
    const std::string text = line.substr(blank + 1, end == std::string::npos ? std::string::npos : end - blank - 1);
    int code = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    // Returns the second word of the status line, or -1 when it is missing or not a whole number.
    return error == std::errc{} && stop == text.data() + text.size() && !text.empty() ? code : -1;
}

long long ContentLength(const std::string& value) {
    long long length = 0;
    const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    // Returns -1 for an empty, partly numeric or negative value.
    return error == std::errc{} && stop == value.data() + value.size() && !value.empty() && length >= 0 ? length : -1;
}

}  // namespace

std::optional<std::string> ResponseHead::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (EqualNoCase(key, name)) return value;
    return std::nullopt;
}

bool ResponseReader::Fill(std::chrono::milliseconds timeout) {
    // The buffer is reset only when it is fully consumed; unread bytes are never moved, so start_
    // stays valid.
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    const std::size_t old = buffer_.size();
    // The string grows by kChunk so that Receive can write straight into it, then shrinks to what
    // arrived; false means Receive gave no bytes.
    buffer_.resize(old + kChunk);
    const std::size_t got = transport_.Receive(buffer_.data() + old, kChunk, timeout);
    buffer_.resize(old + got);
    return got > 0;
}

std::optional<std::string> ResponseReader::ReadLine(std::chrono::milliseconds timeout) {
    std::size_t searched = 0;  // from start_, which a Fill may move
    for (;;) {
        // Only the bytes added since the last pass are searched again.
        const auto lf = buffer_.find('\n', start_ + searched);
        const std::size_t end = lf == std::string::npos ? buffer_.size() : lf;
        // The CR dropped before an LF does not count.
        std::size_t length = end - start_;
        if (lf != std::string::npos && length > 0 && buffer_[end - 1] == '\r') --length;
        // Before an LF arrives, one extra byte is allowed because a trailing CR may still be
        // dropped: with lineLength 10, eleven bytes ending in '\r' keep waiting, and the LF then
        // makes a 10-byte line.
        if (length > limits_.lineLength + (lf == std::string::npos ? 1 : 0)) throw Error("Max line length exceeded.");
        if (lf != std::string::npos) {
            std::string line = buffer_.substr(start_, length);
            start_ = lf + 1;
            return line;
        }
        searched = buffer_.size() - start_;
        if (!Fill(timeout)) {
            // When the peer has closed, pending bytes with no LF are returned as a last line; if
            // nothing is pending, the result is nullopt.
            if (start_ == buffer_.size()) return std::nullopt;
            std::string line = buffer_.substr(start_);
            start_ = buffer_.size();
            return line;
        }
    }
}

ResponseHead ResponseReader::ReadHead(std::chrono::milliseconds timeout) {
    for (;;) {
        ResponseHead head;
        auto status = ReadLine(timeout);
        // The peer closed before sending any status line.
        if (!status) throw Error(kClosed);
        head.statusLine = *status;
        head.code = StatusCode(head.statusLine);
        for (;;) {
            auto line = ReadLine(timeout);
            if (!line) {
                // The peer closed within the headers: the head ends there, and the connection
                // cannot be reused.
                head.keepAlive = false;
                break;
            }
            if (line->empty()) break;
            if (head.headers.size() == limits_.headerLines) throw Error("Too many header lines.");
            const auto colon = line->find(':');
            // A line with no colon is skipped and does not count toward headerLines.
            if (colon == std::string::npos) continue;
            head.headers.emplace_back(Trim(std::string_view(*line).substr(0, colon)),
                                      Trim(std::string_view(*line).substr(colon + 1)));
        }
        // An interim 100 head is dropped, and the next head is read in its place.
        if (head.code == 100) continue;
        for (const auto& [key, value] : head.headers) {
            // Only the first Content-Length header counts.
            if (EqualNoCase(key, "Content-Length") && !head.hasContentLengthHeader) {
                head.hasContentLengthHeader = true;
                head.contentLength = ContentLength(value);
            } else if (EqualNoCase(key, "Transfer-Encoding") && ContainsNoCase(value, "chunked")) {
                head.chunked = true;
            } else if (EqualNoCase(key, "Location")) {
                head.hasLocation = true;
            } else if ((EqualNoCase(key, "Connection") || EqualNoCase(key, "Proxy-Connection")) &&
                       EqualNoCase(value, "close")) {
                head.keepAlive = false;
            }
        }
        return head;
    }
}

void ResponseReader::Count(std::size_t bytes) {
    bodyBytes_ += bytes;
    // Each ReadBody resets bodyBytes_, so the limit applies to one body at a time.
    if (bodyBytes_ > limits_.bodyBytes) throw Error("Response body too large.");
}

void ResponseReader::ReadExactly(unsigned long long count, const BodySink& sink, std::chrono::milliseconds timeout) {
    while (count > 0) {
        // The buffer is refilled only when all buffered bytes are used; a close before count is
        // reached is an error.
        if (start_ == buffer_.size() && !Fill(timeout)) throw Error(kClosed);
        const std::size_t take = std::size_t(std::min<unsigned long long>(count, buffer_.size() - start_));
        Count(take);
        sink(std::string_view(buffer_).substr(start_, take));
        start_ += take;
        count -= take;
    }
}

void ResponseReader::ReadBody(const ResponseHead& head, const BodySink& sink, std::chrono::milliseconds timeout) {
    bodyBytes_ = 0;
    // Content-Length wins over chunked because it is tested first; a negative length, such as
    // ContentLength's -1 for an invalid value, falls through to the later branches.
    if (head.contentLength > 0) {
        if (std::size_t(head.contentLength) > limits_.bodyBytes) throw Error("Response body too large.");
        ReadExactly(static_cast<unsigned long long>(head.contentLength), sink, timeout);
    } else if (head.contentLength == 0) {
        return;
    } else if (head.chunked) {
        for (;;) {
            const auto line = ReadLine(timeout);
            if (!line) throw Error(kClosed);
            // Text after a space or ';' is ignored: "1a;x=y" gives a size of 0x1a, that is, 26.
            const std::string sizeText = line->substr(0, line->find_first_of(" ;"));
            unsigned long long size = 0;
            const auto [stop, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
            if (error == std::errc::result_out_of_range) throw Error("Response body too large.");
            // A size that cannot be parsed is taken as 0, which ends the body.
            if (error != std::errc{} || stop != sizeText.data() + sizeText.size()) size = 0;
            if (size == 0) break;
            if (size > limits_.bodyBytes) throw Error("Response body too large.");
            ReadExactly(size, sink, timeout);
            // Consumes the line break that follows the chunk data.
            if (!ReadLine(timeout)) throw Error(kClosed);
        }
        // Reads one more line after the last chunk, which is the blank line that ends an empty
        // trailer.
        ReadLine(timeout);
    } else {
        // No usable length: the body runs to the close.
        for (;;) {
            // Bytes already buffered after the head are delivered before any more are read.
            if (start_ < buffer_.size()) {
                const std::size_t take = buffer_.size() - start_;
                Count(take);
                sink(std::string_view(buffer_).substr(start_));
                start_ = buffer_.size();
            }
            // A Fill that gets no bytes ends the body.
            if (!Fill(timeout)) return;
        }
    }
}

}  // namespace tempest::net
