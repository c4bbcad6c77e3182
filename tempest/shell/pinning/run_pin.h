#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tempest {

class ThreadAffinity;

// Where a run's measuring thread goes.
enum class PinMode {
    leastBusy,  // the least busy usable processor just before the run
    chosen,     // the processor the user named
    off,        // scheduling is left alone
};

struct PinSetting {
    PinMode mode = PinMode::leastBusy;
    int processor = 0;  // for PinMode::chosen
};

// What the run conditions show for a thread left unpinned.
inline constexpr const char* kUnpinnedText = "nicht gebunden";

// Orders `allowed` from the least busy processor to the busiest; `current`
// is where the thread runs now (-1 when unknown).
using ProcessorRanking = std::function<std::vector<int>(const std::vector<int>& allowed, int current)>;

// Keeps the calling thread on one processor for as long as it lives and then
// gives it back the affinity it had. Moving between processors mid-step
// (cold caches, another core's neighbours) is most of a run's noise. Where the
// affinity cannot be read or set the thread runs unpinned and Note() says
// why; the run goes on either way. Nothing here may run inside a timed window.
class RunPin {
public:
    RunPin(const PinSetting& setting, ThreadAffinity& affinity, const ProcessorRanking& ranking);
    ~RunPin();
    RunPin(const RunPin&) = delete;
    RunPin& operator=(const RunPin&) = delete;

    // The processor the thread is kept on; empty when unpinned.
    std::optional<int> Processor() const { return processor_; }
    // Why a thread that should be pinned is not; empty otherwise.
    const std::string& Note() const { return note_; }

private:
    ThreadAffinity& affinity_;
    std::vector<int> original_;
    std::optional<int> processor_;
    std::string note_;
};

// "Prozessor 3" or "Prozessor nicht gebunden".
std::string ProcessorText(std::optional<int> processor);

}  // namespace tempest
