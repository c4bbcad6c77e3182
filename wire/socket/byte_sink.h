#pragma once

#include <cstddef>
#include <vector>

namespace cvwire {

class TStream;

// Collects output in memory and writes it to a stream in large blocks.
class ByteSink {
public:
    ByteSink(TStream& stream, std::size_t blockSize);

    // Room for at least n more bytes; Commit says how many were used.
    unsigned char* Room(std::size_t n);
    void Commit(std::size_t n) { used_ += n; }
    void Put(const void* bytes, std::size_t n);
    // Writes what is collected; raises the stream's EWriteError on a short write.
    void Flush();

private:
    TStream& stream_;
    std::vector<unsigned char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace cvwire
