#pragma once

#include <string>
#include <string_view>

namespace tempest {

// What `--threads` asks for: a count from 1 to the usable processors, or
// the German reason it is refused (then `threads` is 0).
struct ThreadCountChoice {
    int threads = 0;
    std::string refusal;
};

// "all" is every usable processor. More threads than usable processors are
// refused: they would measure the scheduler, not the cores.
ThreadCountChoice ChooseThreadCount(std::string_view text, int usableProcessors);

}  // namespace tempest
