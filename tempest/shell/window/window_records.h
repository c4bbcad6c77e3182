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

inline constexpr const char* kDamagedRecordsText = "te3.ini beschädigt. Lösche persönlichen Rekord.";

// A Systemtest record whose check value does not match. With neither key
// there is no record yet, which is not damage.
bool SystemRecordPairDamaged(const std::filesystem::path& recordsFile);

// A record of 0 that passes the check.
void RepairSystemRecordPair(const std::filesystem::path& recordsFile);

}  // namespace tempest
