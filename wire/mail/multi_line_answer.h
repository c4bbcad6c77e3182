#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "rtl/export.h"

namespace cvwire {

// What keeping one received line costs beyond its bytes (the string and its
// list entry): size limits count it, so that a flood of empty lines is bounded
// as well as long ones.
inline constexpr std::int64_t kKeptLineOverhead = 64;

// How much of an answer that failed midway is read and dropped at most.
inline constexpr std::int64_t kMaxDrainedBytes = 64ll * 1024 * 1024;

// Reads a multi-line answer (RFC 1939, RFC 3977) to its "." line: next gives
// the following line with its line end and raises when the connection is
// gone; every line before the "." goes to eachLine. When eachLine raises, the
// rest of the answer is read and dropped first, so that the next command does
// not take it for its reply; beyond kMaxDrainedBytes giveUp runs instead (it
// closes the connection). Then the failure propagates.
CVWIRE_API void ReadMultiLineAnswer(const std::function<std::string()>& next,
                                    const std::function<void(const std::string& raw)>& eachLine,
                                    const std::function<void()>& giveUp);

}  // namespace cvwire
