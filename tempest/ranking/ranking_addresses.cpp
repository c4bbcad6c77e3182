/*
 * Starts from the built-in addresses and replaces each one that [sync] sets to a non-empty value.
 */
#include "ranking/ranking_addresses.h"

namespace tempest {

namespace {

void Override(const ProfileFile& file, const char* key, std::string& value) {
    const std::string stored = file.ReadString("sync", key, "");
    // An empty or missing key keeps the default, so a blank entry cannot erase an address.
    if (!stored.empty()) value = stored;
}

}  // namespace

RankingAddresses LoadRankingAddresses(const ProfileFile& file) {
    RankingAddresses addresses;
    Override(file, "base", addresses.base);
    Override(file, "version", addresses.versionFile);
    Override(file, "home", addresses.homePage);
    Override(file, "rankingshost", addresses.rankingsHost);
    Override(file, "versionhost", addresses.versionHost);
    return addresses;
}

}  // namespace tempest
