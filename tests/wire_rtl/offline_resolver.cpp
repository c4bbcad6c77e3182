// Linked into every test program of the socket layer: names resolve from this
// table, so no test asks the system's resolver or leaves the machine.
#include <arpa/inet.h>

#include "rtl/winsock.h"

namespace {

int ResolveFromTable(const std::string& name, std::vector<std::uint32_t>& addresses) {
    if (name == "localhost") {
        addresses.push_back(htonl(INADDR_LOOPBACK));
        return 0;
    }
    return cvwire::winsock::WSAHOST_NOT_FOUND;
}

[[maybe_unused]] const bool installed = [] {
    cvwire::winsock::SetHostResolver(ResolveFromTable);
    return true;
}();

}  // namespace
