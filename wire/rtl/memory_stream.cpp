/*
 * Keeps a TMemoryStream's bytes in a growable buffer with a separate position. Seek may move that
 * position past the end. Reads there return nothing, and the next write fills the gap with zeros.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "rtl/exception.h"
#include "rtl/stream.h"

namespace cvwire {

TMemoryStream::~TMemoryStream() = default;

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
    const auto size = static_cast<std::int64_t>(data_.size());
    if (position_ >= size || count == 0) return 0;
    const std::size_t n = std::min(count, static_cast<std::size_t>(size - position_));
    std::memcpy(buffer, data_.data() + position_, n);
    position_ += static_cast<std::int64_t>(n);
    return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count) {
    if (count == 0) return 0;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    const auto at = static_cast<std::size_t>(position_);
    // For example, with size 4 and position 6, writing 3 bytes resizes to 6, leaving bytes 4 and 5
    // zero. Nothing overlaps, so all 3 bytes are appended, and size and position become 9.
    if (at > data_.size()) data_.resize(at);  // a write past the end leaves a zero gap
    // Overwrite what exists, append the rest without zero-filling it first.
    const std::size_t overlap = std::min(count, data_.size() - at);
    if (overlap != 0) std::memcpy(data_.data() + at, bytes, overlap);
    data_.insert(data_.end(), bytes + overlap, bytes + count);
    position_ += static_cast<std::int64_t>(count);
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, int origin) {
    std::int64_t target = 0;
    switch (origin) {
        case soFromBeginning: target = offset; break;
        case soFromCurrent: target = position_ + offset; break;
        case soFromEnd: target = static_cast<std::int64_t>(data_.size()) + offset; break;
        default: throw EStreamError("Invalid seek origin = " + std::to_string(origin));
    }
    // Only a negative target is refused; seeking past the end is allowed.
    if (target < 0) throw EStreamError("Seek before the start of the stream");
    position_ = target;
    return position_;
}

void TMemoryStream::SetSize(std::int64_t size) {
    if (size < 0) throw EStreamError("Invalid stream size");
    data_.resize(static_cast<std::size_t>(size));
    // A position beyond the new size is pulled back to it; one inside stays.
    position_ = std::min(position_, size);
}

void TMemoryStream::Clear() {
    data_.clear();
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
    // Copies the whole source from its start, whatever its position, and this stream ends up
    // rewound.
    source.SetPosition(0);
    SetSize(source.Size());
    source.ReadBuffer(data_.data(), data_.size());
    position_ = 0;
}

}  // namespace cvwire
