#include "shell/multicore/thread_count.h"

#include <charconv>

namespace tempest {

ThreadCountChoice ChooseThreadCount(std::string_view text, int usableProcessors) {
    if (text == "all") return {usableProcessors, {}};
    int threads = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || threads < 1) {
        return {0, "--threads braucht eine ganze Zahl ab 1 oder \"all\""};
    }
    if (threads > usableProcessors) {
        return {0, "--threads " + std::to_string(threads) + ": dieser Prozess kann nur " +
                       std::to_string(usableProcessors) +
                       " Prozessor(en) nutzen. Mehr Fäden als Prozessoren messen den Planer, nicht die Prozessoren"};
    }
    return {threads, {}};
}

}  // namespace tempest
