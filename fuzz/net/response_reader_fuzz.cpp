// Arbitrary server bytes through the response reader: head, then body, with
// the bytes arriving in pieces whose sizes the input also chooses.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/error.h"
#include "fuzz_check.h"
#include "net/response_reader.h"

namespace {

class ScriptedBytes : public tempest::net::Transport {
public:
    ScriptedBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    void Send(std::string_view) override {}
    std::size_t Receive(char* buffer, std::size_t capacity, std::chrono::milliseconds) override {
        if (offset_ >= size_) return 0;
        // The first byte of each piece chooses its length.
        std::size_t piece = std::size_t(data_[offset_++]) % 64 + 1;
        piece = std::min({piece, capacity, size_ - offset_});
        std::copy(data_ + offset_, data_ + offset_ + piece, buffer);
        offset_ += piece;
        return piece;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScriptedBytes transport(data, size);
    tempest::net::ResponseLimits limits;
    limits.lineLength = 256;
    limits.bodyBytes = 4096;
    tempest::net::ResponseReader reader(transport, limits);
    try {
        const auto head = reader.ReadHead(std::chrono::milliseconds(1));
        std::size_t total = 0;
        reader.ReadBody(head, [&](std::string_view bytes) { total += bytes.size(); }, std::chrono::milliseconds(1));
        fuzz::Check(total <= limits.bodyBytes);
    } catch (const tempest::Error&) {
    }
    return 0;
}
