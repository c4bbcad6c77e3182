/*
 * Orders the allowed processors by how many idle ticks each gained between two /proc/stat texts.
 * Both texts are parsed into per-processor idle counts, and each allowed number is looked up in
 * both. Those found twice are sorted by gain, and the rest follow in the order of `allowed`. The
 * current processor is then moved to the front when its gain is within kAlikeIdleTicks of the
 * leader's.
 */
#include "sysinfo/processor_ranking.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "sysinfo/proc_stat_parser.h"

namespace tempest::sysinfo {
namespace {

// Linear search that returns the first entry with the number, so a repeated line for one processor
// counts only once.
std::optional<std::uint64_t> IdleOf(const std::vector<ProcessorIdle>& processors, int number) {
    for (const ProcessorIdle& processor : processors) {
        if (processor.number == number) return processor.idleTicks;
    }
    return std::nullopt;
}

struct IdleGain {
    int number;
    long long ticks;
};

}  // namespace

std::vector<int> RankProcessorsByIdle(std::string_view before, std::string_view after, const std::vector<int>& allowed,
                                      int current) {
    const std::vector<ProcessorIdle> first = ParseIdleTicksByProcessor(before);
    const std::vector<ProcessorIdle> second = ParseIdleTicksByProcessor(after);
    std::vector<IdleGain> measured;
    std::vector<int> unmeasured;
    for (const int number : allowed) {
        const auto from = IdleOf(first, number);
        const auto to = IdleOf(second, number);
        if (from && to) {
            // A counter that went back (a processor taken offline and back) gained nothing.
            measured.push_back({number, std::max(0LL, static_cast<long long>(*to - *from))});
        } else {
            unmeasured.push_back(number);
        }
    }
    std::sort(measured.begin(), measured.end(), [](const IdleGain& a, const IdleGain& b) {
        // Most idle first, and equal gains by the lower number, so the result does not depend on
        // the order of `allowed`.
        return a.ticks != b.ticks ? a.ticks > b.ticks : a.number < b.number;
    });
    const auto currentGain = std::find_if(measured.begin(), measured.end(),
                                          [current](const IdleGain& gain) { return gain.number == current; });
    // front() is safe here because finding currentGain means measured is not empty. Example: gains
    // of 10, 9 and 5 ticks with current at 9 give 9 + 1 >= 10, so current moves to the front and
    // the 10 and the 5 keep their sorted order behind it.
    if (currentGain != measured.end() && currentGain->ticks + kAlikeIdleTicks >= measured.front().ticks) {
        std::rotate(measured.begin(), currentGain, currentGain + 1);
    }
    // Nothing measured: all are alike.
    const auto currentUnmeasured = std::find(unmeasured.begin(), unmeasured.end(), current);
    // Only when nothing was measured; otherwise the unmeasured ones keep the order of `allowed`
    // behind the measured ones.
    if (measured.empty() && currentUnmeasured != unmeasured.end()) {
        std::rotate(unmeasured.begin(), currentUnmeasured, currentUnmeasured + 1);
    }
    std::vector<int> ranking;
    for (const IdleGain& gain : measured) ranking.push_back(gain.number);
    ranking.insert(ranking.end(), unmeasured.begin(), unmeasured.end());
    return ranking;
}

}  // namespace tempest::sysinfo
