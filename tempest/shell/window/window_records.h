#pragma once

#include <filesystem>
#include <string>

namespace tempest {

// The texts the start-up shows from te3.ini.
struct StartUpRecords {
    std::string personal;       // Label9
    std::string world;          // Label10
    std::string cpu;            // Label13
    std::string registeredFor;  // Label49
};

StartUpRecords ReadStartUpRecords(const std::filesystem::path& recordsFile);

}  // namespace tempest
