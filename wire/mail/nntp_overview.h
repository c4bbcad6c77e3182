#pragma once

#include <cstddef>
#include <string_view>

#include "rtl/export.h"
#include "rtl/string_list.h"

namespace cvwire {

inline constexpr int kOverviewFields = 9;
inline constexpr std::size_t kMaxOverviewFieldChars = 255;

// Fills header (cleared first) from one overview line: the line is cut at its
// first CR and split at TAB into at most nine fields of at most 255
// characters, each stored as "Artid: ", "Subject: ", "From: ", "Date: ",
// "Message-Id: ", "References: ", "Bytecount: ", "Lines: " or
// "Optional-Header: " + field. Later fields are dropped.
CVWIRE_API void OverviewLineToHeader(std::string_view line, TStringList& header);

}  // namespace cvwire
