// Reading a text line by line returns every byte but the line ends, in order,
// and always moves forward.
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cvwire;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TMemoryStream stream;
    stream.WriteBuffer(data, size);
    stream.SetPosition(0);
    std::int64_t at = 0;
    while (at < static_cast<std::int64_t>(size)) {
        std::string line;
        TCVUUProcessor::ReadLnFromStream(stream, line);
        const std::int64_t next = stream.Position();
        fuzz::Check(next > at);
        const std::string taken = text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(next - at));
        // The line is what was taken, less a final LF and a CR before it.
        std::string expected = taken;
        if (!expected.empty() && expected.back() == '\n') {
            expected.pop_back();
            if (!expected.empty() && expected.back() == '\r') expected.pop_back();
        }
        fuzz::Check(line == expected);
        fuzz::Check(taken.find('\n') == std::string::npos || taken.find('\n') == taken.size() - 1);
        at = next;
    }
    return 0;
}
