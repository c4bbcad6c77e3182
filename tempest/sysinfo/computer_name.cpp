#include "sysinfo/computer_name.h"

#include <unistd.h>
#include <array>

namespace tempest::sysinfo {

std::string ComputerName() {
    std::array<char, 1024> buffer{};
    if (::gethostname(buffer.data(), buffer.size() - 1) != 0) return {};
    return buffer.data();  // the last byte stays NUL even if the name was cut
}

}  // namespace tempest::sysinfo
