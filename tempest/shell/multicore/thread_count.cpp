/*
 * Turns the --threads option text into a thread count, bounded by the processors this process may
 * use, or into a German refusal with a count of 0.
 */
#include "shell/multicore/thread_count.h"

#include <limits>

#include "shell/option_number.h"

namespace tempest {

ThreadCountChoice ChooseThreadCount(std::string_view text, int usableProcessors) {
    if (text == "all") return {usableProcessors, {}};
    const std::optional<int> threads = OptionNumber(text, 1, std::numeric_limits<int>::max());
    // Empty text, trailing characters, zero and negative values all end up here.
    if (!threads) return {0, "--threads braucht eine ganze Zahl ab 1 oder \"all\""};
    // The count is refused rather than clamped. For example, "8" with 4 usable processors fails.
    if (*threads > usableProcessors) {
        return {0, "--threads " + std::to_string(*threads) + ": dieser Prozess kann nur " +
                       std::to_string(usableProcessors) +
                       " Prozessor(en) nutzen. Mehr Fäden als Prozessoren messen den Planer, nicht die Prozessoren"};
    }
    return {*threads, {}};
}

}  // namespace tempest
