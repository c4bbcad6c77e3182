// Whole replies as a server might send them, header and body: interim replies
// are passed over, the body never exceeds its bound or its Content-Length,
// and a body cut short never passes as whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "protocols/http_reply.h"
#include "rtl/exception.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cvwire;
    if (size == 0) return 0;
    // The first byte picks the bound: none, or up to 254 bytes.
    const std::int64_t bound = data[0] == 255 ? -1 : data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    THttpReplyHeader header;
    std::string body;
    try {
        body = ReadReplyBody(text, header, bound);
    } catch (const Exception& e) {
        const std::string message = e.Message();
        Check(message == kHeaderTooLong || message == kBodyTooLarge || message == kBodyIncomplete);
        Check(message != kBodyTooLarge || bound >= 0);
        return 0;
    }
    Check(body.size() <= text.size());
    Check(bound < 0 || static_cast<std::int64_t>(body.size()) <= bound);
    Check(!header.ContentLength || static_cast<std::int64_t>(body.size()) == *header.ContentLength);
    Check(header.Location.find('\n') == std::string::npos);
    return 0;
}
