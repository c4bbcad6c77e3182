/*
 * Renders ranked entries as the semicolon-separated, CRLF-terminated list text. Small helpers
 * clean each text field, clamp results at zero and turn submission seconds into a UTC date.
 */
#include "ranking_service/ranking_list.h"

#include <chrono>
#include <cstdio>

namespace ranking {

std::string ListField(const std::string& text) {
    if (text.empty()) return "-";
    std::string field = text;
    for (char& c : field) {
        // Replacing ';' keeps the field count of each line fixed for readers that split on raw
        // semicolons.
        if (c == ';') c = ',';
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return field;
}

std::int32_t ShownResult(std::int32_t result) { return result > 0 ? result : 0; }

std::string IsoDate(std::int64_t secondsSinceEpoch) {
    // floor rounds toward earlier days, so negative seconds land on the previous day; e.g. -1
    // gives 1969-12-31.
    const std::chrono::sys_days day =
        std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds(std::chrono::seconds(secondsSinceEpoch)));
    const std::chrono::year_month_day date(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()), unsigned(date.day()));
    return text;
}

std::string FormatRankingList(const std::vector<RankedEntry>& ranking) {
    if (ranking.empty()) return kEmptyRankingLine;
    std::string list;
    list.reserve(ranking.size() * 80);
    for (const RankedEntry& entry : ranking) {
        list += std::to_string(entry.place) + ';' + ListField(entry.nick) + ';' + ListField(entry.cpu) + ';' +
                ListField(entry.clock) + ';' + std::to_string(ShownResult(entry.result)) + ';' +
                ListField(entry.overclock) + ';' + ListField(entry.homepage) + ';' + IsoDate(entry.submittedAt) +
                "\r\n";
    }
    return list;
}

}  // namespace ranking
