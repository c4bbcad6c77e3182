#pragma once

#include <string_view>
#include <vector>

namespace tempest::sysinfo {

// Idle ticks that two processors may differ by over a sample and still count
// as alike: the counters advance in whole ticks.
inline constexpr long long kAlikeIdleTicks = 1;

// The processors of `allowed`, ordered from the one that was idle the longest
// between the two /proc/stat texts to the busiest (ties by number). `current`
// leads when it was as idle as the idlest, give or take kAlikeIdleTicks, so a
// thread stays where it is on an even machine. Processors missing from either
// text go last, in the order of `allowed`; when none could be measured,
// `current` leads them.
std::vector<int> RankProcessorsByIdle(std::string_view before, std::string_view after, const std::vector<int>& allowed,
                                      int current);

}  // namespace tempest::sysinfo
