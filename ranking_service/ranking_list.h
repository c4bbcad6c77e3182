#pragma once

#include <string>
#include <vector>

#include "ranking_service/storage.h"

namespace ranking {

// The rankings list the program downloads: no header, one entry a line,
// each ended by "\r\n", best first:
//   place;nick;processor;clock;result;overclock;homepage;date
// The program reads the fifth field of the first line as the world record,
// counting raw ";", so list fields never hold ";" (written as ",") nor CR, LF
// or other control characters (written as blanks). An empty text is "-".
// A result of 0 or below ("kein Ergebnis") is written as 0. The date is the
// UTC day of the submission, YYYY-MM-DD. An empty ranking is one line whose
// fifth field is 0, so a first synchronisation still reads a world record.
std::string FormatRankingList(const std::vector<RankedEntry>& ranking);

inline constexpr const char* kEmptyRankingLine = "0;-;-;0;0;0;-;-\r\n";

// A text made safe for one list field, as above.
std::string ListField(const std::string& text);
// A result as shown: entries without a positive result count as none.
std::int32_t ShownResult(std::int32_t result);
// YYYY-MM-DD in UTC.
std::string IsoDate(std::int64_t secondsSinceEpoch);

}  // namespace ranking
