#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace cvwire {

class TStream;

// Splits a stream into text lines, reading it in large chunks. A line ends at
// LF; the LF and one CR before it are not part of the line, so CR LF and LF
// alone both work. A line is returned whole however long it is; the last one
// may lack its LF. Release() puts the stream right after the last line taken.
class TextLineReader {
public:
    TextLineReader(TStream& stream, std::size_t chunkSize);

    // False when the input is exhausted. The view lives until the next call.
    bool Next(std::string_view& line);
    // True when every byte of the input has been taken as lines.
    bool AtEnd();
    void Release();

private:
    bool ReadMore();

    TStream& stream_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool exhausted_ = false;
};

}  // namespace cvwire
