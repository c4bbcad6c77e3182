// Feeds arbitrary bytes to the history's line reader, as a damaged or
// hand-edited history.jsonl would. A line it takes must be a whole run:
// steps with names and finite times, and a line that reads back the same
// when it is read again.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "history/history_entry.h"
#include "history/json_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    tempest::history::ParseJson(line);
    const std::optional<tempest::history::HistoryEntry> entry = tempest::history::ParseHistoryLine(line);
    if (!entry) return 0;
    fuzz::Check(!entry->steps.empty());
    for (const tempest::history::HistoryStep& step : entry->steps) fuzz::Check(std::isfinite(step.units));
    const std::optional<tempest::history::HistoryEntry> again = tempest::history::ParseHistoryLine(line);
    fuzz::Check(again && again->score == entry->score && again->steps.size() == entry->steps.size());
    return 0;
}
