/*
 * Gives TStream its non-virtual helpers, built on Read, Write and Seek: position and size come
 * from seeks, the whole-count transfers check the counts returned, and CopyFrom moves bytes
 * through a buffer of at most 64 KiB.
 */
#include "rtl/stream.h"

#include <algorithm>
#include <vector>

#include "rtl/exception.h"

namespace cvwire {
namespace {
constexpr std::size_t kCopyChunk = 64 * 1024;
}

TStream::~TStream() = default;

std::int64_t TStream::Position() { return Seek(0, soFromCurrent); }

void TStream::SetPosition(std::int64_t position) { Seek(position, soFromBeginning); }

// Seeks to the end for the size and then back to where it was, so the position is unchanged
// afterwards; streams that know their size override this.
std::int64_t TStream::Size() {
    const std::int64_t here = Seek(0, soFromCurrent);
    const std::int64_t size = Seek(0, soFromEnd);
    Seek(here, soFromBeginning);
    return size;
}

void TStream::SetSize(std::int64_t) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void* buffer, std::size_t count) {
    if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::size_t count) {
    if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

// With count 0 the source is first rewound and its whole size copied. For example, 150 KiB moves
// as chunks of 64, 64 and 22 KiB, and the buffer is only as large as the first chunk needs.
std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    std::vector<unsigned char> chunk(static_cast<std::size_t>(std::min<std::int64_t>(count, kCopyChunk)));
    for (std::int64_t left = count; left > 0;) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, kCopyChunk));
        source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.data(), n);
        left -= static_cast<std::int64_t>(n);
    }
    return count;
}

}  // namespace cvwire
