// URLDecode never raises; a failure returns the input. Encoding then decoding
// gives any text back.
#include <string>

#include "fuzz_support.h"
#include "socket/url_encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cvwire;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TCVURL url;
    bool failed = false;
    url.OnError = [&](TComponent*, const std::string&, const std::string&) { failed = true; };
    const std::string decoded = url.URLDecode(text);
    if (failed) fuzz::Check(decoded == text);
    fuzz::Check(decoded.size() <= text.size());
    failed = false;
    fuzz::Check(url.URLDecode(url.URLEncode(text)) == text && !failed);
    return 0;
}
