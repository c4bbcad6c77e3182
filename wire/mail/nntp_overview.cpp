/*
 * Turns one overview line into header lines: each TAB-separated field gets the prefix for its
 * position and is cut to its maximum length.
 */
#include "mail/nntp_overview.h"

#include <string>

namespace cvwire {
namespace {

constexpr const char* kOverviewPrefixes[kOverviewFields] = {
    "Artid: ", "Subject: ", "From: ", "Date: ", "Message-Id: ", "References: ", "Bytecount: ", "Lines: ",
    "Optional-Header: "};

}  // namespace

void OverviewLineToHeader(std::string_view line, TStringList& header) {
    header.Clear();
    line = line.substr(0, line.find('\r'));
    for (int field = 0; field < kOverviewFields; ++field) {
        const std::size_t tab = line.find('\t');
        const std::string_view text = line.substr(0, tab);
        header.Add(std::string(kOverviewPrefixes[field]) + std::string(text.substr(0, kMaxOverviewFieldChars)));
        // A line with three fields gives only the Artid, Subject and From lines; an empty line
        // gives one "Artid: " line.
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
}

}  // namespace cvwire
