/*
 * Builds the [sync] settings that point the program at a service under a base address, and writes
 * them into the program's settings file through ProfileFile, one key at a time.
 */
#include "ranking_service/program_settings.h"

#include "records/profile_file.h"
#include "records/records.h"

namespace ranking {

namespace {

std::string HostOf(const std::string& base) {
    const auto start = base.find("://");
    const auto from = start == std::string::npos ? 0 : start + 3;
    std::string host = base.substr(from, base.find('/', from) - from);
    // A port is the client's to set from the address, not part of the host.
    if (host.front() == '[') return host.substr(0, host.find(']') + 1);
    return host.substr(0, host.find(':'));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> SyncKeys(const std::string& base) {
    return {{"base", base},
            {"version", base + "bench/v_id.res"},
            {"home", base},
            {"rankingshost", HostOf(base)},
            {"versionhost", HostOf(base)}};
}

std::filesystem::path ConfigureProgram(const std::filesystem::path& program,
                                       const std::vector<std::pair<std::string, std::string>>& keys) {
    const tempest::ProfileFile file(tempest::RecordsFilePath(program));
    // Each key goes into the "sync" section in the given order.
    for (const auto& [key, value] : keys) file.WriteString("sync", key, value);
    return file.Path();
}

}  // namespace ranking
