// URLs and header values as an application or a redirecting server might give
// them: parsing either refuses them or yields a target from which the request
// header is made of whole lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "protocols/http_request.h"
#include "protocols/http_url.h"
#include "rtl/exception.h"
#include "socket/ex_string_list.h"

using fuzz::Check;

namespace {

std::string_view TakeField(std::string_view& rest) {
    const std::size_t end = rest.find('\t');
    const std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return field;
}

bool HasLineEnd(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

// Input: two bytes of previous port, one byte of command and proxy flag, then
// URL, previous host and cookie separated by tabs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cvwire;
    if (size < 3) return 0;
    const int previousPort = data[0] << 8 | data[1];
    const auto command = static_cast<CmdType>(data[2] % 13);
    const bool viaProxy = data[2] & 0x80;
    std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::string_view url = TakeField(rest);
    const std::string_view previousHost = TakeField(rest);
    const std::string_view cookie = TakeField(rest);

    THttpTarget target;
    try {
        target = ParseHttpUrl(url, previousHost, previousPort);
    } catch (const Exception&) {
        return 0;
    }
    Check(target.Port >= 1 && target.Port <= 65535);
    Check(!target.Path.empty() && target.Path.front() == '/');
    Check(target.URL == url || target.URL == std::string(url) + "/");
    Check(!HasLineEnd(target.URL) && !HasLineEnd(target.Path));
    Check(target.Host.find(':') == std::string::npos || target.Host == previousHost);
    Check(CompleteRedirectUrl(target.URL, target.Host, target.Port).find('/') != std::string::npos);

    THttpRequestParts parts;
    parts.Command = command;
    parts.ViaProxy = viaProxy;
    parts.Target = viaProxy ? target.URL : target.Path;
    parts.Host = target.Host;
    parts.Port = target.Port;
    parts.Info.Cookie = cookie;
    parts.Info.UserId = previousHost;
    parts.Info.Password = cookie;
    TExStringList header;
    try {
        AssembleRequestHeader(parts, header);
    } catch (const Exception&) {
        Check(HasLineEnd(target.Host) || HasLineEnd(cookie) || HasLineEnd(previousHost));
        return 0;
    }
    for (int i = 0; i < header.Count(); ++i) Check(!HasLineEnd(header[i]));
    return 0;
}
