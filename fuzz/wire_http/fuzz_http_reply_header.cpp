// Reply headers as a server might send them: whatever the text, reading stays
// inside it, the limit holds, and no value carries a line end.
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
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    THttpReplyHeader header;
    std::size_t taken = 0;
    try {
        taken = ReadReplyHeader(text, header);
    } catch (const Exception& e) {
        Check(e.Message() == "Antwortkopf zu groß" && size > THttpReplyHeader::kMaxHeaderBytes);
        return 0;
    }
    Check(taken <= size);
    Check(header.ReplyNumber >= 0);
    Check(header.HasStatusLine() || header.ReplyNumber == 0);
    Check(header.Location.find('\n') == std::string::npos);
    Check(header.ReplyCookie.find('\n') == std::string::npos);
    Check(CookieNameValue(header.ReplyCookie).find(';') == std::string::npos);
    Check(header.BytesTotal >= 0);
    Check(!header.ContentLength || *header.ContentLength == header.BytesTotal);
    return 0;
}
