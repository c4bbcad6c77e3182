// A retrieved message of any bytes through the header and part parser, with
// the parts kept in memory. Checks that every part stored is named safely and
// listed, and that nothing beyond the received lines is read.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "mail/pop3_mime_parser.h"

using fuzz::Check;

namespace {

class MemoryStore : public cvwire::TMailPartStore {
public:
    std::string Store(const std::string& text, const std::string& name, const std::string&,
                      const cvwire::TVarFileNameEvent&) override {
        Check(!text.empty());
        Check(!name.empty() && name.size() <= 200 && name[0] != '.');
        Check(name.find_first_of("/\\\r\n") == std::string::npos);
        ++stored;
        return name;
    }
    int stored = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cvwire::TMailMessage message;
    MemoryStore store;
    cvwire::TMimeMessageParser parser(message, store);
    int copied = 0;
    parser.OnLineCopied = [&copied] { ++copied; };
    parser.ParseText(std::string_view(reinterpret_cast<const char*>(data), size));
    Check(message.Attachments.Count() == store.stored);
    Check(store.stored <= cvwire::TMimeMessageParser::kMaxPartsPerMessage);
    Check(copied <= message.RawBody.Count());
    Check(message.Header.Count() <= cvwire::TMimeMessageParser::kMaxHeaderLines);
    return 0;
}
