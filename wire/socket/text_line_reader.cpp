/*
 * Hands out the lines of a stream as views into one growing buffer. Next searches the buffered
 * bytes for LF and calls ReadMore only when it finds none. ReadMore moves the unread tail to the
 * front before reading more. Release seeks the stream back over whatever was read ahead.
 */
#include "socket/text_line_reader.h"

#include <cstring>

#include "rtl/stream.h"

namespace cvwire {

TextLineReader::TextLineReader(TStream& stream, std::size_t chunkSize) : stream_(stream), buffer_(chunkSize) {}

bool TextLineReader::ReadMore() {
    if (exhausted_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // Reached only when the whole buffer holds one unfinished line; with a 256-byte chunk, a
    // 300-byte line doubles the buffer to 512.
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
    const std::size_t n = stream_.Read(buffer_.data() + end_, buffer_.size() - end_);
    end_ += n;
    exhausted_ = n == 0;
    return n != 0;
}

bool TextLineReader::Next(std::string_view& line) {
    std::size_t searched = begin_;
    for (;;) {
        const void* lf = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
        if (lf != nullptr) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.data());
            std::size_t length = at - begin_;
            if (length > 0 && buffer_[at - 1] == '\r') --length;
            line = std::string_view(buffer_.data() + begin_, length);
            begin_ = at + 1;
            return true;
        }
        // The scanned bytes are kept as an offset from begin_, and compaction leaves begin_ at 0,
        // so the search resumes at the first byte not yet scanned.
        searched = end_ - begin_;  // offsets survive the compaction in ReadMore
        if (!ReadMore()) break;
        searched += begin_;
    }
    line = std::string_view(buffer_.data() + begin_, end_ - begin_);
    begin_ = end_;
    return !line.empty();
}

bool TextLineReader::AtEnd() { return begin_ == end_ && !ReadMore(); }

void TextLineReader::Release() {
    if (end_ > begin_) stream_.Seek(-static_cast<std::int64_t>(end_ - begin_), soFromCurrent);
    begin_ = end_ = 0;
}

}  // namespace cvwire
