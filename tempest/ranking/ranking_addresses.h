#pragma once

#include <string>

#include "records/profile_file.h"

namespace tempest {

// Where the ranking service lives. The defaults name a reserved host that
// cannot resolve until the project runs a service, so no profile data ever
// goes to a domain anyone could register.
struct RankingAddresses {
    std::string base = "https://ranking.tempest.invalid/";  // submit.php and getList.php below it
    std::string versionFile = "https://ranking.tempest.invalid/bench/v_id.res";
    std::string homePage = "https://ranking.tempest.invalid/";  // download page: index.php?inc=tempest
    std::string rankingsHost = "ranking.tempest.invalid";
    std::string versionHost = "ranking.tempest.invalid";

    std::string SubmitAddress() const { return base + "submit.php"; }
    std::string RankingsAddress() const { return base + "getList.php"; }
    std::string DownloadPage() const { return homePage + "index.php?inc=tempest"; }
};

// The defaults, each overridden by its key in the optional [sync] section:
// base, version, home, rankingshost, versionhost.
RankingAddresses LoadRankingAddresses(const ProfileFile& file);

}  // namespace tempest
