// A LIST answer of any bytes through the multi-line reader: whatever a line
// holds, the reader stops right after the "." line (or at the end of the
// text), so the next reply is never taken from the answer's rest.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "mail/dot_transparency.h"
#include "mail/multi_line_answer.h"
#include "mail/pop3_sizes.h"
#include "rtl/exception.h"

using fuzz::Check;

namespace {

struct Gone {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    std::string last;
    const auto next = [&] {
        if (at >= text.size()) throw Gone{};
        const std::size_t end = text.find('\n', at);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end + 1;
        last = std::string(text.substr(at, stop - at));
        at = stop;
        return last;
    };
    bool gaveUp = false;
    int listed = 0;
    try {
        cvwire::ReadMultiLineAnswer(
            next,
            [&](const std::string& raw) {
                Check(!cvwire::IsTerminatorLine(raw));
                cvwire::ParsePop3ListLine(raw);
                ++listed;
            },
            [&] { gaveUp = true; });
    } catch (const Gone&) {
        Check(at == text.size());
        return 0;
    } catch (const cvwire::Exception&) {
        // The rest of the answer was read: up to its "." or the end.
        Check(gaveUp || at == text.size() || cvwire::IsTerminatorLine(last));
        return 0;
    }
    Check(cvwire::IsTerminatorLine(last));
    Check(!gaveUp);
    return 0;
}
