// Any text decodes without fault; any bytes survive encode then decode.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cvwire;
    fuzz::Decode(data, size, UUMethods::uuCode);
    fuzz::CheckRoundTrip(data, size, UUMethods::uuCode);
    return 0;
}
