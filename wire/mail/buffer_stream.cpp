/*
 * Buffers reads and writes over another TStream through one heap buffer, in one of three modes. In
 * Reading, buffer_ to end_ holds fetched bytes and current_ marks the next one to deliver. In
 * Writing, buffer_ to current_ holds bytes not yet passed on; Idle holds nothing. Read flushes
 * pending writes first, Write repositions the underlying stream to drop read-ahead, and Seek does
 * both. The logical position is the underlying position plus GetBufPosition. Each fill and flush
 * ends with the matching callback.
 */
#include "mail/buffer_stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "rtl/exception.h"

namespace cvwire {
namespace {
// Read once in each constructor, so a change affects only streams built afterwards.
std::atomic<std::size_t> defaultBufferSize{32768};
}

std::size_t TS_BufferStream::DefaultBufferSize() { return defaultBufferSize.load(); }

// A size of 0 is raised to 1 so the buffer always holds a byte.
void TS_BufferStream::SetDefaultBufferSize(std::size_t size) { defaultBufferSize.store(std::max<std::size_t>(size, 1)); }

TS_BufferStream::TS_BufferStream(TStream& stream)
    : stream_(stream),
      bufferSize_(DefaultBufferSize()),
      buffer_(new unsigned char[bufferSize_]),
      end_(buffer_.get() + bufferSize_) {}

TS_BufferStream::~TS_BufferStream() {
    // Only writing mode holds bytes the underlying stream has not received.
    if (mode_ != Mode::Writing) return;
    try {
        FlushBuffer();
    } catch (...) {
        // A destructor must not throw; the caller who cares flushes first.
    }
}

std::int64_t TS_BufferStream::GetBufPosition() const {
    if (current_ == nullptr) return 0;
    switch (mode_) {
        // The underlying stream sits past the whole fill, so the offset is negative: 100 filled
        // and 30 delivered gives -70 and a logical position of 30.
        case Mode::Reading: return current_ - end_;
        case Mode::Writing: return current_ - buffer_.get();
        case Mode::Idle: break;
    }
    return 0;
}

std::int64_t TS_BufferStream::LogicalPosition() { return stream_.Position() + GetBufPosition(); }

bool TS_BufferStream::FillBuffer() {
    const std::size_t n = stream_.Read(buffer_.get(), bufferSize_);
    current_ = buffer_.get();
    end_ = current_ + n;
    // A zero-byte read means end of data; Idle tells Read and Write that nothing is buffered.
    mode_ = n > 0 ? Mode::Reading : Mode::Idle;
    AfterFillBuffer();
    return n > 0;
}

std::size_t TS_BufferStream::Pending() const {
    return current_ == nullptr ? 0 : static_cast<std::size_t>(current_ - buffer_.get());
}

bool TS_BufferStream::FlushBuffer() {
    const std::size_t pending = Pending();
    // flushed_ keeps how many bytes were taken, which Write needs to report refused ones.
    flushed_ = pending == 0 ? 0 : stream_.Write(buffer_.get(), pending);
    // Nothing is left to deliver to a reader either: the next Read fills anew
    // instead of handing out the bytes just written.
    current_ = end_ = buffer_.get();
    mode_ = Mode::Idle;
    AfterFlushBuffer();
    return flushed_ == pending;
}

void TS_BufferStream::AfterFillBuffer() {
    if (OnBufferFilled) OnBufferFilled(*this);
}

void TS_BufferStream::AfterFlushBuffer() {
    if (OnBufferFlushed) OnBufferFlushed(*this);
}

std::size_t TS_BufferStream::Read(void* buffer, std::size_t count) {
    if (mode_ == Mode::Writing) FlushBuffer();
    // Only in reading mode does the buffer hold bytes to deliver.
    if (mode_ == Mode::Idle) current_ = end_ = buffer_.get();
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // After the reset current_ equals end_, so the first pass fills; end of data ends the loop
        // early and returns fewer than count.
        if (current_ >= end_ && !FillBuffer()) break;
        const std::size_t n = std::min(count - done, static_cast<std::size_t>(end_ - current_));
        std::memcpy(out + done, current_, n);
        current_ += n;
        done += n;
    }
    return done;
}

std::size_t TS_BufferStream::Write(const void* buffer, std::size_t count) {
    if (mode_ == Mode::Reading) {
        // The write then lands right after the last delivered byte, not after the read-ahead.
        stream_.SetPosition(LogicalPosition());
        current_ = nullptr;
        mode_ = Mode::Idle;
    }
    if (mode_ == Mode::Idle) current_ = buffer_.get();
    const auto* in = static_cast<const unsigned char*>(buffer);
    unsigned char* const limit = buffer_.get() + bufferSize_;
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = std::min(count - done, static_cast<std::size_t>(limit - current_));
        std::memcpy(current_, in + done, n);
        current_ += n;
        done += n;
        // Bytes the underlying stream refused were not accepted after all; refused
        // bytes of earlier calls are not this call's to take back.
        if (current_ == limit && !FlushBuffer()) {
            const std::size_t ownInBuffer = std::min(done, bufferSize_);
            // Example: buffer of 10 with 4 bytes from an earlier call; this call adds 6, the flush
            // takes 7, the 3 refused are all this call's, so it reports 3.
            return done - std::min(bufferSize_ - flushed_, ownInBuffer);
        }
    }
    // A write ending right after a flush leaves the buffer empty and the mode Idle.
    if (current_ > buffer_.get()) mode_ = Mode::Writing;
    return done;
}

std::int64_t TS_BufferStream::Size() {
    const std::int64_t size = stream_.Size();
    // Size 100 at position 100 with 20 pending gives 120.
    return mode_ == Mode::Writing ? std::max(size, LogicalPosition()) : size;
}

std::int64_t TS_BufferStream::Seek(std::int64_t offset, int origin) {
    const std::int64_t here = LogicalPosition();
    std::int64_t target = 0;
    switch (origin) {
        case soFromBeginning: target = offset; break;
        case soFromCurrent: target = here + offset; break;
        // The offset counts back from the end: size 120 with offset 20 targets 100.
        case soFromEnd: target = Size() - offset; break;
        default: throw Exception("Invalid seek origin = " + std::to_string(origin));
    }
    // Seeking to the current position keeps the buffer and its read-ahead.
    if (target == here) return here;
    if (mode_ == Mode::Writing && !FlushBuffer()) throw EStreamError("Seek error");
    stream_.SetPosition(target);
    current_ = nullptr;
    mode_ = Mode::Idle;
    return target;
}

void TS_BufferStream::PutBack(char c) {
    // In reading mode this steps back over the last delivered byte, so the next Read returns c
    // first.
    if (current_ == nullptr || current_ == buffer_.get()) throw EStreamError("PutBack overflow");
    *--current_ = static_cast<unsigned char>(c);
}

bool TS_BufferStream::IsEof() {
    const bool delivered = mode_ != Mode::Reading || current_ >= end_;
    // Every buffered byte must be delivered and the underlying stream must be at or past its size.
    return delivered && stream_.Position() >= stream_.Size();
}

}  // namespace cvwire
