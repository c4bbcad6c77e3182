#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace tempest {

// --history: the runs, newest first (date, suite, host, score, flags), as
// text or one JSON array. Damaged lines are warned about on err. Exit code.
int PrintHistory(const std::filesystem::path& historyFile, bool json, std::ostream& out, std::ostream& err);

// --report FILE --from-history K: the report of the last `count` runs of
// `suite` ("CPU-Test" or "Systemtest"; empty: the suite of the newest run).
// Damaged lines are warned about on err. Throws Error when the history holds
// no such run or the report cannot be written.
void ReportFromHistory(const std::filesystem::path& historyFile, const std::filesystem::path& recordsFile,
                       const std::filesystem::path& reportFile, std::size_t count, const std::string& suite,
                       std::ostream& err);

}  // namespace tempest
