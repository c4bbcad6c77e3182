#pragma once

#include <string>

#include "sysinfo/file_reader.h"

namespace tempest::sysinfo::testing {

inline std::string DataPath(const std::string& name) { return std::string(SYSINFO_TEST_DATA) + "/" + name; }

// A recorded file; a missing one yields a marker text that no expectation matches.
inline std::string RecordedFile(const std::string& name) {
    const auto text = ReadTextFile(DataPath(name).c_str());
    return text ? *text : std::string("<missing recorded file ") + name + ">";
}

}  // namespace tempest::sysinfo::testing
