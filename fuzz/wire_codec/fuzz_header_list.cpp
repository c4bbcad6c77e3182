// Header list operations driven by the input: the first byte picks sorted or
// unsorted, then a text of header lines, then operations on names taken from
// the input. Checks what SetValue promises on an unsorted list.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "rtl/exception.h"
#include "socket/ex_string_list.h"

namespace {

std::string_view TakeField(std::string_view& rest) {
    const std::size_t end = rest.find('\0');
    const std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cvwire;
    if (size == 0) return 0;
    const bool sorted = data[0] & 1;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    TExStringList list;
    list.SetSorted(sorted);
    list.SetText(TakeField(rest));
    while (!rest.empty()) {
        const std::string_view name = TakeField(rest);
        const std::string_view value = TakeField(rest);
        const int index = list.IndexOfName(name);
        fuzz::Check(index >= -1 && index < list.Count());
        list.GetValue(name);
        try {
            list.SetValue(name, value);
        } catch (const EStringListError&) {
            fuzz::Check(sorted);
            continue;
        }
        // A name with a colon cannot be found again as written.
        if (sorted || name.find(':') != std::string_view::npos) continue;
        const int after = list.IndexOfName(name);
        if (value.empty()) {
            // The first such line went; a later one with the same name may remain.
            fuzz::Check(index == -1 ? after == -1 : (after == -1 || after >= index));
        } else {
            fuzz::Check(after >= 0 && list.GetValue(name) == value);
        }
    }
    return 0;
}
