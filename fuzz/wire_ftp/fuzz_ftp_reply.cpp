// The reply and command text helpers take any text: results stay in range,
// and failures are the declared exceptions only.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "ftp/ftp_exception.h"
#include "ftp/ftp_reply.h"
#include "rtl/convert.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cvwire;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The first line stands for the reply that opened a block, the rest for a later line.
    const std::size_t split = text.find('\n');
    const std::string first = text.substr(0, split);
    const std::string later = split == std::string::npos ? "" : text.substr(split + 1);

    const int number = LeadingReplyNumber(text);
    Check(number >= 0 && number <= 32767);
    if (ClosesMultiLineReply(first, later)) Check(later.compare(0, 3, first, 0, 3) == 0 && !OpensMultiLineReply(later));
    Check(BytesNamedInReply(text) >= 0);
    try {
        const int port = PortOfPassiveReply(text);
        Check(port >= 1 && port <= 65535);
    } catch (const EConvertError&) {
    } catch (const FTPException&) {
    }
    const TCmdType type = CmdTypeOfCommand(text);
    Check(type >= cmdChangeDir && type <= cmdCurrentDir);
    Check(IsSafeCommandText(text) == (text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos));
    try {
        const std::string name = LocalNameOfRemote(text);
        Check(!name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos);
    } catch (const FTPException&) {
    }
    Check(ReplyLineText(text).size() <= text.size());
    return 0;
}
