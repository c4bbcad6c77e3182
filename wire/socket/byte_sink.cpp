/*
 * Buffers writes in one block and sends them to the stream with WriteBuffer, either when full or
 * on Flush.
 */
#include "socket/byte_sink.h"

#include <cstring>

#include "rtl/stream.h"

namespace cvwire {

ByteSink::ByteSink(TStream& stream, std::size_t blockSize) : stream_(stream), buffer_(blockSize) {}

unsigned char* ByteSink::Room(std::size_t n) {
    if (buffer_.size() - used_ < n) {
        Flush();
        // A request larger than the block grows the buffer, so n is 10000 with a 4096-byte block
        // gives 10000.
        if (buffer_.size() < n) buffer_.resize(n);
    }
    return buffer_.data() + used_;
}

void ByteSink::Put(const void* bytes, std::size_t n) {
    std::memcpy(Room(n), bytes, n);
    Commit(n);
}

void ByteSink::Flush() {
    stream_.WriteBuffer(buffer_.data(), used_);
    used_ = 0;
}

}  // namespace cvwire
