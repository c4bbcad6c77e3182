// Every parser takes any line: the token store stays within its bounds and
// the lists it fills stay parallel.
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz_check.h"
#include "ftp/directory_list.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cvwire;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Each vendor's parser gets the same input, each through a fresh list from MakeDirectoryList,
    // so no state carries over between vendors.
    const int vendors[] = {kVendorUnix, kVendorDos, kVendorVm, kVendorMacOs, kVendorVms,
                           kVendorMvs,  kVendorOther, kVendorAs400, kVendorNetware};
    for (const int vendor : vendors) {
        std::unique_ptr<TFTPDirectoryList> list = MakeDirectoryList(vendor);
        Check(list != nullptr);
        int lines = 0;
        // Splits at '\n'. A last piece without '\n' is still parsed, while a trailing '\n' adds no
        // empty line: "a\nb" gives "a" and "b", "a\n" only "a", and empty input gives no lines at
        // all.
        for (std::size_t at = 0; at < text.size();) {
            // find gives npos when no '\n' follows, and min clamps that to the text's end.
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::string_view line = text.substr(at, end - at);
            at = end + 1;
            ++lines;
            list->ParseLine(line);
            Check(list->TokenCount >= 1 && list->TokenCount <= TFTPDirectoryList::kTokenSlots);
            for (const std::string& token : list->Tokens) Check(token.size() <= TFTPDirectoryList::kMaxTokenLength);
            // Slots past TokenCount, up to and including kTokenSlots, must be empty, so tokens
            // from an earlier, longer line never linger.
            for (int i = list->TokenCount + 1; i <= TFTPDirectoryList::kTokenSlots; ++i) Check(list->Tokens[i].empty());
        }
        const int names = list->NameList.Count();
        // At most one name per parsed line, and the attribute list stays parallel to the names.
        Check(names <= lines && list->AttributeList.Count() == names);
        // The AS400 parser fills neither sizes nor dates; every other vendor keeps them parallel
        // to the names.
        if (vendor == kVendorAs400) {
            Check(list->SizeList.Count() == 0 && list->DateList.Count() == 0);
        } else {
            Check(list->SizeList.Count() == names && list->DateList.Count() == names);
        }
        list->Clear();
        Check(list->NameList.Count() == 0);
    }
    return 0;
}
