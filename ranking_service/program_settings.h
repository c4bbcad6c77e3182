#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ranking {

// The [sync] keys that point the program at a service under `base` (an
// http(s) address ending in "/"): base, version, home, rankingshost and
// versionhost, in that order.
std::vector<std::pair<std::string, std::string>> SyncKeys(const std::string& base);

// Writes the keys into the te3.ini that `program` uses (the one beside it),
// leaving every other line as it was; returns that file. Throws
// tempest::Error when the file cannot be written.
std::filesystem::path ConfigureProgram(const std::filesystem::path& program,
                                       const std::vector<std::pair<std::string, std::string>>& keys);

}  // namespace ranking
